/*
 * Keeps a map from effect key to template, filled during warm-up, and makes copies from it on
 * demand. Both public spawn forms meet in one private method, where a null scale pointer means the
 * template's scale is left alone. That method takes a copy from the scene pool, scales and plays
 * it, then arms the component that later returns it to the same pool. Warm-up must come first,
 * because spawning looks keys up and does not load them.
 */
#include "framework/effects/EffectService.h"

#include <stdexcept>

#include "framework/core/CoreServices.h"
#include "framework/effects/FxKeys.h"
#include "framework/effects/ParticleSystemAutoRecycle.h"
#include "framework/pools/PrefabPoolService.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Exceptions.h"

namespace Kestro::Services {

void EffectService::Warmup(GameState state) {
    if (state != GameState::GAME) return;
    for (const char* key : FxKeys::Game::All()) {
        const engine::Template* loaded = engine::Resources::LoadTemplate(key);
        // A repeated warm-up leaves existing entries as they are, so the lookup on the next line
        // finds an entry either way.
        if (!_fxPrefabs.Contains(key)) _fxPrefabs.Set(key, loaded);
        CoreAccess::ScenePool().WarmupCapacity(*_fxPrefabs.Find(key), 1);
    }
}

engine::GameObject* EffectService::Spawn(const std::string& key, engine::Vector3 position, engine::Transform* parent,
                                         bool autoRecycle, bool autoPlay, SimpleCallback callback) {
    return SpawnScaled(key, position, nullptr, parent, autoRecycle, autoPlay, std::move(callback));
}

engine::GameObject* EffectService::Spawn(const std::string& key, engine::Vector3 position, engine::Vector3 scale,
                                         engine::Transform* parent, bool autoRecycle, bool autoPlay,
                                         SimpleCallback callback) {
    return SpawnScaled(key, position, &scale, parent, autoRecycle, autoPlay, std::move(callback));
}

engine::GameObject* EffectService::SpawnScaled(const std::string& key, engine::Vector3 position,
                                               const engine::Vector3* scale, engine::Transform* parent,
                                               bool autoRecycle, bool autoPlay, SimpleCallback callback) {
    const engine::Template* const* prefab = _fxPrefabs.Find(key);
    // Only an absent key is refused here; a key stored with a null template passes on to the pool.
    if (prefab == nullptr) throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    // Effect templates are authored unrotated: the template's own rotation is the identity.
    engine::GameObject* copy = CoreAccess::ScenePool().Spawn(*prefab, parent, position, engine::Quaternion::identity());
    // With no copy there is nothing to arm, so the callback is dropped without running.
    if (copy == nullptr) return nullptr;
    if (scale != nullptr) copy->transform()->SetLocalScale(*scale);
    if (autoPlay) {
        auto* system = copy->GetComponent<engine::ParticleSystem>();
        if (system == nullptr)
            throw engine::NullReferenceException("The effect '" + key + "' has no particle system on its root object");
        system->Play();
    }
    auto* recycle = copy->GetComponent<Utilities::ParticleSystemAutoRecycle>();
    // A reused copy may still carry the component from an earlier spawn, and a second one would
    // react to the same stop.
    if (recycle == nullptr) recycle = copy->AddComponent<Utilities::ParticleSystemAutoRecycle>();
    // Runs on every spawn, so a reused copy loses its previous callback and settings. The false
    // selects the scene pool, matching where the copy came from.
    recycle->Init(autoRecycle, false, std::move(callback));
    return copy;
}

}  // namespace Kestro::Services
