#pragma once
// A hole cut out of a dimming overlay: the unmask's rectangle shows what lies below, and a
// raycast filter on the dimming image lets touches through the hole to it.
//
//   hole->FitTo(buttonRect);                                  // the hole covers the button
//   dim->AddComponent<UnmaskRaycastFilter>()->SetTargetUnmask(hole);
#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Unmask : public Behaviour {
public:
    RectTransform* Rect() const { return dynamic_cast<RectTransform*>(transform()); }
    // Puts the hole over the target's rectangle: same pivot, world position and size.
    void FitTo(const RectTransform* target);
};

class UnmaskRaycastFilter : public Behaviour, public ICanvasRaycastFilter {
public:
    Unmask* TargetUnmask() const { return unmask_.Get(); }
    void SetTargetUnmask(Unmask* unmask) {
        unmask_ = unmask;
        DrawChanges::Bump(this);
    }
    // Not valid inside an active hole.
    bool IsRaycastLocationValid(Vector2 screen) const override;

private:
    Ref<Unmask> unmask_;
};

}  // namespace engine
