#pragma once
// Fits a canvas to the screen's shape and its "SafeArea" child to the device's safe area, once, on waking.
#include "platform/core/Object.h"

namespace engine {
class Canvas;
class CanvasScaler;
class RectTransform;
}  // namespace engine

class CanvasResize : public engine::Behaviour {
public:
    void Awake() override { Initialize(); }

    // Taken from its own object on waking (what was set before is replaced); without a canvas or a
    // "SafeArea" child the safe area is skipped.
    engine::Canvas* m_canvas = nullptr;
    engine::CanvasScaler* m_scaler = nullptr;
    engine::RectTransform* m_rectTransform = nullptr;
    engine::RectTransform* m_safeAreaTransform = nullptr;
    float m_aspectRatio = 0.0f;

private:
    void Initialize();
    void ScaleCanvas();
    void ApplySafeArea();
};

// Scales a full-screen sprite once, when it starts, so that it covers the camera's view.
class StretchSpriteRenderer : public engine::Behaviour {
public:
    engine::Ref<engine::Behaviour> _camera;  // a Camera; the main camera when empty
    void Start() override;
};
