/*
 * Collects an effect's particle systems once on waking, then recolours them or emits from them as
 * a group. Both operations walk the same list of handles and skip those whose system has been
 * destroyed.
 */
#include "framework/effects/ParticleEmitter.h"

#include <algorithm>

namespace Kestro::Utilities {

void ParticleEmitter::Awake() {
    // Starting from an empty list keeps a repeated Awake from listing systems twice.
    _particleSystems.clear();
    // The effect's own systems, held through every spawn of a pooled copy.
    using Held = engine::Ref<engine::ParticleSystem>;
    if (auto* own = GetComponent<engine::ParticleSystem>()) _particleSystems.push_back(Held::Lasting(own));
    for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        auto ref = Held::Lasting(system);
        // The child search can also return the object's own system, already listed above; a
        // duplicate would emit twice as many particles.
        if (std::find(_particleSystems.begin(), _particleSystems.end(), ref) == _particleSystems.end())
            _particleSystems.push_back(ref);
    }
}

void ParticleEmitter::SetupColor(const engine::Color& baseColor) {
    // Ten percent darker and fully opaque whatever the base alpha: a red of 0.5 becomes 0.45.
    const engine::Color darker(baseColor.r * 0.9f, baseColor.g * 0.9f, baseColor.b * 0.9f, 1.0f);
    for (const auto& ref : _particleSystems) {
        engine::ParticleSystem* system = ref.Get();
        if (system == nullptr) continue;
        if (system->colorOverLifetime.enabled) {
            // Each key is a value and its time. Colour stays darker until 0.3 of the lifetime and
            // reaches the base at 0.5; alpha climbs from 0.4 to 1 by 0.2, holds until 0.65 and
            // fades to 0 at the end.
            system->colorOverLifetime.color.SetKeys({{darker, 0.3f}, {baseColor, 0.5f}},
                                                    {{0.4f, 0.0f}, {1.0f, 0.2f}, {1.0f, 0.65f}, {0.0f, 1.0f}});
        } else {
            system->main.startColor = darker;
        }
    }
}

void ParticleEmitter::Emit(const engine::ParticleSystem::EmitParams& emitParams, int count) {
    for (const auto& ref : _particleSystems)
        if (engine::ParticleSystem* system = ref.Get()) system->Emit(emitParams, count);
}

}  // namespace Kestro::Utilities
