#pragma once
// Particle effects spawned by key from warm copies of the scene pool. The game scene's effects
// are loaded and warmed (one copy each) during the scene change into GAME; each spawned effect
// goes back to the scene pool by itself once its particles are gone, unless asked not to.
#include <string>

#include "framework/core/Callbacks.h"
#include "framework/services/container/IService.h"
#include "framework/services/gamestate/GameState.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"
#include "platform/scene/Resources.h"

namespace Kestro::Services {

class EffectService final : public IService {
public:
    // GAME only: loads each key of FxKeys::Game in order (the first template loaded for a key
    // stays) and warms one copy of it in the scene pool. A key without a template is kept empty
    // and the warm-up stops there with the pool's error.
    void Warmup(GameState state);

    // A copy of the key's effect at a world position, under parent (none: the active scene),
    // played unless autoPlay is false, back to the scene pool when its particles are gone
    // unless autoRecycle is false; callback runs just before it goes back. A key that was never
    // warmed is an std::out_of_range. The effect's root object must carry its particle system.
    engine::GameObject* Spawn(const std::string& key, engine::Vector3 position, engine::Transform* parent = nullptr,
                              bool autoRecycle = true, bool autoPlay = true, SimpleCallback callback = {});
    // The same, with the copy's local scale set before it plays.
    engine::GameObject* Spawn(const std::string& key, engine::Vector3 position, engine::Vector3 scale,
                              engine::Transform* parent = nullptr, bool autoRecycle = true, bool autoPlay = true,
                              SimpleCallback callback = {});

    const engine::OrderedMap<std::string, const engine::Template*>& FxPrefabs() const { return _fxPrefabs; }

private:
    engine::GameObject* SpawnScaled(const std::string& key, engine::Vector3 position, const engine::Vector3* scale,
                                    engine::Transform* parent, bool autoRecycle, bool autoPlay,
                                    SimpleCallback callback);

    engine::OrderedMap<std::string, const engine::Template*> _fxPrefabs;
};

}  // namespace Kestro::Services
