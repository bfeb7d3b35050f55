/*
 * Sets an orthographic camera's size from the screen's aspect, on waking and on each resize while
 * enabled. Awake must settle m_Camera first, because Fit uses it unchecked.
 */
#include "framework/screen/MultipleResolutionCamera.h"

#include "platform/core/Wiring.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace Kestro {

void MultipleResolutionCamera::Awake() {
    if (m_Camera == nullptr) m_Camera = GetComponent<engine::Camera>();
    engine::RequireWired(this, m_Camera, "m_Camera");
    Fit();
}

void MultipleResolutionCamera::OnEnable() {
    // Zero means not registered, so enabling twice adds no second listener.
    if (resizeListener_ == 0) resizeListener_ = engine::Screen::AddResizeListener([this] { Fit(); });
}

void MultipleResolutionCamera::OnDisable() {
    engine::Screen::RemoveResizeListener(resizeListener_);
    resizeListener_ = 0;
}

void MultipleResolutionCamera::Fit() {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    // A screen without a size yet keeps the wide view.
    const float aspect =
        width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : ReferenceAspect;
    // A 1080x2400 screen has aspect 0.45 and gets 10.5 / 0.45 * 0.5 = 11.67, a half-width of 5.25.
    m_Camera->SetOrthographicSize(OrthographicSizeFor(aspect));
}

}  // namespace Kestro
