#pragma once
// Clips what lies below it in the hierarchy to its own rectangle, such as a scroll view's
// content to its viewport, for drawing and for touches alike. Its own graphic is not clipped.
//
//   viewport->gameObject()->AddComponent<RectMask2D>();
#include "platform/core/InstanceList.h"
#include "platform/core/Object.h"

namespace engine {

class RectMask2D : public Behaviour {
public:
    // Listed, so a touch asks only the objects that hold one whether they clip it.
    RectMask2D() { InstanceList<RectMask2D>::Add(this); }
    ~RectMask2D() override { InstanceList<RectMask2D>::Remove(this); }
};

}  // namespace engine
