#pragma once
// Drives every particle system of one effect object together: its own system first, then each
// active system below it, in hierarchy order, as found when it wakes.
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace Kestro::Utilities {

class ParticleEmitter : public engine::Behaviour {
public:
    // Finds the systems it drives; systems added or activated later are not driven.
    void Awake() override;

    // Systems with colour over lifetime get a gradient from a darker base to the base colour;
    // the others start in the darker base.
    void SetupColor(const engine::Color& baseColor);
    // `count` particles from every driven system, with the same overrides.
    void Emit(const engine::ParticleSystem::EmitParams& emitParams, int count);

    // A destroyed system stays listed as a null handle and is skipped.
    const std::vector<engine::Ref<engine::ParticleSystem>>& Systems() const { return _particleSystems; }

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
};

}  // namespace Kestro::Utilities
