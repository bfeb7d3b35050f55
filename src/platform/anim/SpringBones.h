#pragma once
// Spring bones make soft parts (petals) wobble as they move. Headless there is nothing to
// simulate: the component is only switched on and off, which is what the game decides.
#include "platform/core/Object.h"

namespace engine {

class SpringBones : public Behaviour {};

}  // namespace engine
