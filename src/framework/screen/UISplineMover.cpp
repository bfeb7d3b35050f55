/*
 * Drives a UI element from a world-space spline. Start resolves the canvas and camera, and each
 * Update advances the clock, samples the spline and converts the world point to the canvas's local
 * space.
 */
#include "framework/screen/UISplineMover.h"

#include <cmath>

#include "platform/loop/Console.h"
#include "platform/loop/FrameStamp.h"
#include "platform/spline/Spline.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

void UISplineMover::Start() {
    engine::RectTransform* element = uiElement.Get();
    if (element == nullptr) return;
    engine::Canvas* canvas = nullptr;
    // The search starts at the element's own object and climbs, so the nearest canvas wins.
    for (engine::GameObject* g = element->gameObject(); g != nullptr && canvas == nullptr; g = g->Parent())
        canvas = g->GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        engine::Console::LogError("Canvas component not found in parent hierarchy of the UI element.");
        return;
    }
    _canvas = canvas;
    _camera = canvas->WorldCamera() ? canvas->WorldCamera() : engine::Camera::Main();
}

void UISplineMover::Update() {
    engine::SplineContainer* spline = splineContainer.Get();
    engine::RectTransform* element = uiElement.Get();
    // Returning before the clock advances means time spent without a spline, element or canvas
    // does not count.
    if (spline == nullptr || element == nullptr || !_canvas) return;
    elapsedTime += engine::FrameStamp::DeltaTime();
    // The duration must be above zero because it divides here. With 5 seconds, 2.5 gives 0.5, 5
    // gives 1, 7.5 gives 0.5 on the way back and 10 gives 0.
    float t = elapsedTime / duration;
    float along = 1.0f - std::fabs(std::fmod(t, 2.0f) - 1.0f);  // ping-pong over [0, 1]
    element->SetAnchoredPosition(WorldToCanvasPosition(spline->EvaluatePosition(along)));
}

engine::Vector2 UISplineMover::WorldToCanvasPosition(engine::Vector3 worldPosition) const {
    engine::Canvas* canvas = _canvas.Get();
    if (canvas == nullptr) return engine::Vector2::zero();
    auto* rect = dynamic_cast<engine::RectTransform*>(canvas->transform());
    // Goes through screen space, and both steps must use the same camera for the point to line up.
    engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(_camera.Get(), worldPosition);
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, _camera.Get(), local);
    return local;
}
