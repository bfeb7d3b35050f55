#pragma once
// Where the game's sounds are heard from; one per run.
#include "platform/core/Object.h"

namespace engine {

class AudioListener : public Behaviour {};

}  // namespace engine
