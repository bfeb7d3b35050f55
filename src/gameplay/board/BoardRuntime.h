#pragma once
// The one place through which the board, the pots and the picture painter reach the scene pool,
// the effects and the sounds. Everything goes through the current backend; tests put in one that
// records what was asked and passes it on.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"
#include "platform/scene/Resources.h"

namespace Main::Scripts::Gameplay {

class IBoardRuntime {
public:
    virtual ~IBoardRuntime() = default;

    // A copy of the template from the scene pool, placed at world values under parent (none:
    // the active scene) and active.
    virtual engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent,
                                      engine::Vector3 position, const engine::Quaternion& rotation) = 0;
    // Back to the scene pool (destroyed when the pool does not hold it).
    virtual void Recycle(engine::GameObject* target) = 0;

    // An effect by key (FxKeys::Game) at a world position; the copy, or none when effects are
    // not available.
    virtual engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Transform* parent,
                                        bool autoRecycle, bool autoPlay) = 0;
    virtual engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Vector3 scale,
                                        engine::Transform* parent, bool autoRecycle, bool autoPlay) = 0;
    // The paint effect's emitter: coloured once per stage, one particle per painted pixel.
    virtual void SetupPaintColor(engine::GameObject* paintFx, const engine::Color& color) = 0;
    virtual void EmitPaint(engine::GameObject* paintFx, engine::Vector3 worldPosition) = 0;

    virtual void PlayPetalPaint() = 0;
    virtual void PlayPetalSwish() = 0;
    virtual void PlayPotDissappear() = 0;
};

// The game's backend: the scene pool, the effect service and the audio presets.
class ServiceBoardRuntime : public IBoardRuntime {
public:
    engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent, engine::Vector3 position,
                              const engine::Quaternion& rotation) override;
    void Recycle(engine::GameObject* target) override;
    engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Transform* parent,
                                bool autoRecycle, bool autoPlay) override;
    engine::GameObject* SpawnFx(const std::string& key, engine::Vector3 position, engine::Vector3 scale,
                                engine::Transform* parent, bool autoRecycle, bool autoPlay) override;
    void SetupPaintColor(engine::GameObject* paintFx, const engine::Color& color) override;
    void EmitPaint(engine::GameObject* paintFx, engine::Vector3 worldPosition) override;
    void PlayPetalPaint() override;
    void PlayPetalSwish() override;
    void PlayPotDissappear() override;
};

class BoardRuntime {
public:
    static IBoardRuntime& Current();
    // Null puts the game's backend back.
    static void Use(std::shared_ptr<IBoardRuntime> runtime);

    static engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent,
                                     engine::Vector3 position, const engine::Quaternion& rotation) {
        return Current().Spawn(prefab, parent, position, rotation);
    }
    // The copy's component T.
    template <class T>
    static T* Spawn(const engine::Template* prefab, engine::Transform* parent, engine::Vector3 position,
                    const engine::Quaternion& rotation = engine::Quaternion::identity()) {
        engine::GameObject* copy = Spawn(prefab, parent, position, rotation);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    static void Recycle(engine::GameObject* target) {
        if (target != nullptr) Current().Recycle(target);
    }
};

}  // namespace Main::Scripts::Gameplay
