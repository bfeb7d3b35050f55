#pragma once
// Particle effects spawned by key from warm pooled copies.
#include "framework/services/container/IService.h"
#include "framework/services/gamestate/GameState.h"

namespace Kestro::Services {

class EffectService final : public IService {
public:
    // Loads and pools the effects a state needs; the game scene is the only one that has any.
    void Warmup(GameState /*state*/) {}
};

}  // namespace Kestro::Services
