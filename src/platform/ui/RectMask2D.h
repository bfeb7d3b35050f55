#pragma once
// Clips what lies below it in the hierarchy to its own rectangle, such as a scroll view's
// content to its viewport, for drawing and for touches alike. Its own graphic is not clipped.
//
//   viewport->gameObject()->AddComponent<RectMask2D>();
#include "platform/core/Object.h"

namespace engine {

class RectMask2D : public Behaviour {};

}  // namespace engine
