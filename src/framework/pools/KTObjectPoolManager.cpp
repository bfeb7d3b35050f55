/*
 * Builds one pool per item when the manager wakes, then routes spawns and returns to it by key.
 * Setup supplies the pool with three callbacks that create, activate and put away a copy. The
 * Spawn overloads all end in the one taking just a key, so a copy is already active when it is
 * moved or parented.
 */
#include "framework/pools/KTObjectPoolManager.h"

#include "platform/loop/Console.h"

namespace Kestro {

void KTObjectPoolManager::KTObjectPoolItem::Setup(engine::Transform* parent) {
    // The copies made while the pool is being built see no pool yet and count 0.
    auto built = std::make_shared<std::weak_ptr<Pool>>();
    // The closures copy these values instead of reaching through the item, which sits in a vector
    // and may move. The template itself must outlive the pool.
    engine::Ref<engine::Transform> holder = parent;
    const engine::Template* source = prefab;
    bool renameCopies = rename;
    // The pool owns this closure, so it refers back to the pool weakly; a shared pointer would
    // keep the pool alive forever.
    auto create = [built, holder, source, renameCopies]() -> engine::GameObject* {
        // Surfaces during Setup when copies are preloaded, otherwise at the first Spawn that has
        // to make one.
        if (source == nullptr) throw engine::ArgumentNullException("prefab");
        engine::GameObject* obj = engine::Instantiate(*source, holder ? holder->gameObject() : nullptr);
        if (obj == nullptr) return nullptr;
        obj->SetActive(false);
        if (renameCopies) {
            auto current = built->lock();
            // The new copy is not counted yet: with a preload of 2 both are " _0", and a third
            // made while those two are out is " _2".
            obj->SetName(obj->Name() + " _" + std::to_string(current ? current->GetSpawnedCount() : 0));
        }
        return obj;
    };
    auto onSpawn = [](engine::GameObject* obj) { obj->SetActive(true); };
    // Runs on Despawn only. A copy the full pool takes from its oldest user goes straight to the
    // next one, still active and under its current parent.
    auto onDespawn = [holder](engine::GameObject* obj) {
        obj->SetActive(false);
        obj->transform()->SetParent(holder.Get(), true);
    };
    pool = std::make_shared<Pool>(maxCapacity, preload, useIPool, create, onSpawn, onDespawn);
    *built = pool;
}

void KTObjectPoolManager::Awake() {
    instance_ = this;
    for (auto& item : items) {
        engine::GameObject* holder = engine::GameObject::Create("Pool (" + item.key + ")");
        holder->transform()->SetParent(transform(), true);
        item.Setup(holder->transform());
        // A later item with the same key still gets its holder and preloaded copies, but they can
        // be reached only through its own pool field.
        if (!_dictionary.Contains(item.key)) _dictionary.Set(item.key, item.pool);
    }
}

KTObjectPoolManager::Pool* KTObjectPoolManager::GetPoolByKey(const std::string& key) {
    if (auto* pool = _dictionary.Find(key)) return pool->get();
    engine::Console::LogError("No Pool Found");
    return nullptr;
}

engine::GameObject* KTObjectPoolManager::Spawn(const std::string& key) {
    Pool* pool = GetPoolByKey(key);
    return pool != nullptr ? pool->Spawn() : nullptr;
}

engine::GameObject* KTObjectPoolManager::Spawn(const std::string& key, engine::Vector3 position) {
    engine::GameObject* obj = Spawn(key);
    if (obj != nullptr) obj->transform()->SetPosition(position);
    return obj;
}

engine::GameObject* KTObjectPoolManager::Spawn(const std::string& key, engine::Vector3 position,
                                               const engine::Quaternion& rotation) {
    engine::GameObject* obj = Spawn(key);
    if (obj != nullptr) {
        obj->transform()->SetPosition(position);
        obj->transform()->SetRotation(rotation);
    }
    return obj;
}

engine::GameObject* KTObjectPoolManager::Spawn(const std::string& key, engine::Vector3 position,
                                               const engine::Quaternion& rotation, engine::Transform* parent) {
    engine::GameObject* obj = Spawn(key, position, rotation);
    if (obj != nullptr) obj->transform()->SetParent(parent, true);
    return obj;
}

void KTObjectPoolManager::Despawn(const std::string& key, engine::GameObject* obj) {
    // The key must be the one the copy was spawned with: a pool accepts objects it never made and
    // would hand this one out as its own.
    if (Pool* pool = GetPoolByKey(key)) pool->Despawn(obj);
}

}  // namespace Kestro
