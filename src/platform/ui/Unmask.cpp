/*
 * Lays a hole over a target and refuses touches inside it.
 */
#include "platform/ui/Unmask.h"

namespace engine {

void Unmask::FitTo(const RectTransform* target) {
    RectTransform* rect = Rect();
    if (rect == nullptr || target == nullptr) return;
    // With both anchors at one point, the size delta is the whole size, whatever the parent's.
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot(target->Pivot());
    rect->SetSizeDelta(target->LocalRect().size());
    rect->SetPosition(target->Position());
}

bool UnmaskRaycastFilter::IsRaycastLocationValid(Vector2 screen) const {
    Unmask* unmask = unmask_.Get();
    // Without an active hole, every point stays valid.
    if (unmask == nullptr || !unmask->IsActiveAndEnabled()) return true;
    return !PointerEvents::RectangleContainsScreenPoint(unmask->Rect(), screen);
}

}  // namespace engine
