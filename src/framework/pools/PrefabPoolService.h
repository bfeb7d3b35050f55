#pragma once
// Pools of template copies. Each template has one list of every copy the pool made for it, in
// the order they were made, handed out or idle: a copy is idle while it is inactive itself, and
// idle copies lie under the pool's holder object, which survives scene loads. The global pool
// keeps its copies for the whole run; the game flow empties the scene pool at every scene
// change. Positions and rotations are world values; a copy spawned without a parent belongs to
// the active scene.
//
// A copy destroyed by other means (with its scene, say) is dropped from its list wherever the
// pool meets it and is never handed out again.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/resources/SerializableDictionary.h"
#include "framework/services/container/IService.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"
#include "platform/scene/Resources.h"

namespace Kestro::Services {

class IPrefabPoolService : public virtual IService {
public:
    // An idle copy, else one made ahead, else a new one; active, under parent. A missing template is
    // an ArgumentNullException. Main thread only, like every scene object.
    virtual engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent) = 0;
    virtual engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent,
                                      engine::Vector3 position, const engine::Quaternion& rotation) = 0;
    virtual engine::GameObject* Spawn(const engine::Template* prefab) = 0;
    // Back to the pool when one of its lists holds the object (handles taken to it so far turn
    // false); destroyed otherwise. A destroyed object changes nothing; null is logged.
    virtual void Recycle(engine::GameObject* target) = 0;
    // Every copy that is active itself goes back; copies their users deactivated stay where they are.
    virtual void RecycleAll() = 0;
    // Makes idle copies until the template's list holds capacity copies, handed-out ones counted.
    virtual void WarmupCapacity(const engine::Template* prefab, int capacity) = 0;
    // Makes copies ahead of need, until `count` wait (a few each loading frame, say). They wait
    // apart from the template's list and do not start up. A spawn that finds no idle copy takes
    // the oldest one and starts it up as a copy made there and then would be: at the active
    // scene's root, its behaviours taking their creation order at that moment. So the game runs
    // as it would without them, only the making is done earlier. A pool not yet loaded makes none
    // (logged): without its inactive holder a copy would start up at once.
    virtual void MakeAhead(const engine::Template* prefab, int count) = 0;
    virtual int AheadCount(const engine::Template* prefab) const = 0;
    // Destroys the template's idle copies and those made ahead, and the handed-out ones too with
    // clearSpawned; an unknown template changes nothing.
    virtual void Clear(const engine::Template* prefab, bool clearSpawned = false) = 0;
    virtual void ClearAll(bool clearSpawned = false) = 0;
};

// The scene pool of a run without one (Core::ScenePool() when none is registered): it holds no
// copy. A spawn makes nothing and answers null, a recycle leaves its object as it is, the
// warm-ups, clears and recycling of all do nothing, and no copy waits ahead (AheadCount 0).
class NullPrefabPoolService : public IPrefabPoolService {
public:
    engine::GameObject* Spawn(const engine::Template*, engine::Transform*) override { return nullptr; }
    engine::GameObject* Spawn(const engine::Template*, engine::Transform*, engine::Vector3,
                              const engine::Quaternion&) override {
        return nullptr;
    }
    engine::GameObject* Spawn(const engine::Template*) override { return nullptr; }
    void Recycle(engine::GameObject*) override {}
    void RecycleAll() override {}
    void WarmupCapacity(const engine::Template*, int) override {}
    void MakeAhead(const engine::Template*, int) override {}
    int AheadCount(const engine::Template*) const override { return 0; }
    void Clear(const engine::Template*, bool) override {}
    void ClearAll(bool) override {}
};

class PrefabPoolService : public IPrefabPoolService, public IServiceLoad, public IServiceUnload {
public:
    // The template's copies, in the order they were made, held through every spawn.
    struct GameObjectList : std::vector<engine::Ref<engine::GameObject>> {};
    struct PrefabPools : Util::SerializableDictionary<const engine::Template*, GameObjectList> {};

    engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent) override;
    engine::GameObject* Spawn(const engine::Template* prefab, engine::Transform* parent, engine::Vector3 position,
                              const engine::Quaternion& rotation) override;
    engine::GameObject* Spawn(const engine::Template* prefab) override;
    void Recycle(engine::GameObject* target) override;
    void RecycleAll() override;
    void WarmupCapacity(const engine::Template* prefab, int capacity) override;
    void MakeAhead(const engine::Template* prefab, int count) override;
    int AheadCount(const engine::Template* prefab) const override;
    void Clear(const engine::Template* prefab, bool clearSpawned = false) override;
    void ClearAll(bool clearSpawned = false) override;

    // Makes the holder object (once): named after the class without "Service", inactive, kept
    // across scene loads.
    void Load() override;
    // Destroys every copy and the holder.
    void Unload() override;

    engine::GameObject* Container() const { return container_.Get(); }
    const PrefabPools& Pools() const { return pools_; }
    // The live copies of a template's list (none when it has no list).
    std::vector<engine::GameObject*> Copies(const engine::Template* prefab) const;

protected:
    virtual std::string ClassName() const { return "PrefabPoolService"; }

private:
    static bool IsIdle(const engine::GameObject& copy) { return !copy.ActiveSelf() && !copy.ActiveInHierarchy(); }
    // Drops the list's dead copies, and the entries of any dead copy from the look-up, which
    // would otherwise keep each one's lifeline for as long as the pool lives.
    void DropDead(GameObjectList& list);
    bool Holds(const engine::GameObject* target);
    // Deactivates a held copy and lays it under the holder.
    void TakeBack(engine::GameObject* target);
    // Idle copies under the holder until the template's list in `pools` holds count.
    void FillWithIdleCopies(PrefabPools& pools, const engine::Template& prefab, int count);
    // The oldest copy made ahead, started up as a fresh copy of the template; none when none waits.
    engine::Ref<engine::GameObject> StartUpMadeAhead(const engine::Template& prefab);

    engine::Ref<engine::GameObject> container_;
    PrefabPools pools_;
    // Copies made ahead, not started up, not yet in pools_.
    PrefabPools ahead_;
    // Copies taken out of a list by Clear, counted.
    std::uint64_t removals_ = 0;
    // Every copy in pools_, by its lifeline (held here, so never reused while listed): a recycle
    // finds its copy without walking every list.
    std::unordered_map<const engine::detail::Lifeline*, engine::Ref<engine::GameObject>> listed_;
    void List(const engine::Ref<engine::GameObject>& copy);
};

class GlobalPrefabPoolService final : public PrefabPoolService {
protected:
    std::string ClassName() const override { return "GlobalPrefabPoolService"; }
};

class ScenePrefabPoolService final : public PrefabPoolService {
protected:
    std::string ClassName() const override { return "ScenePrefabPoolService"; }
};

// Component-typed forms: the copy's component T is handed back.
struct IPrefabPoolServiceExtensions {
    template <class T>
    static T* Spawn(IPrefabPoolService& service, const engine::Template* prefab, engine::Transform* parent) {
        return Of<T>(service.Spawn(prefab, parent, engine::Vector3::zero(), engine::Quaternion::identity()));
    }
    template <class T>
    static T* Spawn(IPrefabPoolService& service, const engine::Template* prefab, engine::Vector3 position) {
        return Of<T>(service.Spawn(prefab, nullptr, position, engine::Quaternion::identity()));
    }
    template <class T>
    static T* Spawn(IPrefabPoolService& service, const engine::Template* prefab, engine::Transform* parent,
                    engine::Vector3 position, const engine::Quaternion& rotation) {
        return Of<T>(service.Spawn(prefab, parent, position, rotation));
    }
    template <class T>
    static void Recycle(IPrefabPoolService& service, T* target) {
        if (target != nullptr) service.Recycle(target->gameObject());
    }

private:
    template <class T>
    static T* Of(engine::GameObject* copy) {
        return copy != nullptr ? copy->GetComponent<T>() : nullptr;
    }
};

}  // namespace Kestro::Services
