#pragma once
// Moves a UI element back and forth along a spline laid out in the world, one pass per duration.
#include "platform/core/Object.h"
#include "platform/core/Vector.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class SplineContainer;
}  // namespace engine

class UISplineMover : public engine::Behaviour {
public:
    engine::Ref<engine::SplineContainer> splineContainer;
    engine::Ref<engine::RectTransform> uiElement;
    float duration = 5.0f;
    float elapsedTime = 0.0f;

    // Start finds the canvas above the element (logged when there is none: then it never moves);
    // without a spline or an element Update does nothing.
    void Start() override;
    void Update() override;
    // The canvas rectangle's local point under worldPosition, as seen by the camera.
    engine::Vector2 WorldToCanvasPosition(engine::Vector3 worldPosition) const;

private:
    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Camera> _camera;
};
