#include "framework/pools/PrefabPoolService.h"

#include <algorithm>
#include <cstdint>

#include "framework/extensions/IEnumerableExtension.h"
#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"
#include "platform/scene/SceneManager.h"

namespace Kestro::Services {

using engine::GameObject;
using engine::Ref;
using engine::Template;

void PrefabPoolService::DropDead(GameObjectList& list) {
    if (std::erase_if(list, [](const Ref<GameObject>& copy) { return !copy; }) > 0)
        std::erase_if(listed_, [](const auto& entry) { return !entry.second; });
}

GameObject* PrefabPoolService::Spawn(const Template* prefab, engine::Transform* parent) {
    return Spawn(prefab, parent, engine::Vector3::zero(), engine::Quaternion::identity());
}

GameObject* PrefabPoolService::Spawn(const Template* prefab) {
    return Spawn(prefab, nullptr, engine::Vector3::zero(), engine::Quaternion::identity());
}

GameObject* PrefabPoolService::Spawn(const Template* prefab, engine::Transform* parent, engine::Vector3 position,
                                     const engine::Quaternion& rotation) {
    if (prefab == nullptr) throw engine::ArgumentNullException("prefab");
    GameObjectList& list = pools_[prefab];
    Ref<GameObject> copy;
    bool dead = false;
    for (const auto& candidate : list) {
        const GameObject* live = candidate.Get();
        if (live == nullptr) {
            dead = true;
        } else if (IsIdle(*live)) {
            copy = candidate;
            break;
        }
    }
    // Dropped where met: a list without dead copies is not walked twice.
    if (dead) DropDead(list);
    if (!copy) {
        copy = StartUpMadeAhead(*prefab);
        // At the active scene's root: an active template starts up here and now.
        if (!copy) copy = Ref<GameObject>::Lasting(engine::Instantiate(*prefab));
        // The template's own start-up may have spawned from this pool: look the list up again.
        if (copy) {
            pools_[prefab].push_back(copy);
            List(copy);
        }
    }
    if (!copy) return nullptr;

    engine::Transform* t = copy->transform();
    t->SetParent(parent, false);
    t->SetPosition(position);
    t->SetRotation(rotation);
    // An idle copy lay under the holder, in the scene kept across loads.
    if (parent == nullptr) engine::SceneManager::MoveRootToScene(copy.Get(), engine::SceneManager::GetActiveScene());
    copy->SetActive(true);
    return copy.Get();
}

void PrefabPoolService::List(const Ref<GameObject>& copy) { listed_[copy->Lifeline().get()] = copy; }

bool PrefabPoolService::Holds(const GameObject* target) {
    const auto it = listed_.find(target->Lifeline().get());
    if (it == listed_.end()) return false;
    if (it->second.Get() == target) return true;
    listed_.erase(it);
    return false;
}

void PrefabPoolService::Recycle(GameObject* target) {
    if (target == nullptr) {
        engine::Console::LogError(ClassName() + ".Recycle: no object given");
        return;
    }
    if (target->IsDestroyed()) return;
    if (!Holds(target)) {
        engine::Object::Destroy(target);
        return;
    }
    TakeBack(target);
}

void PrefabPoolService::TakeBack(GameObject* target) {
    target->SetActive(false);
    // Handles to this spawn of the copy turn false; the pool's own lists hold it through every spawn.
    engine::Object::MarkRecycled(target);
    if (GameObject* holder = container_.Get()) target->transform()->SetParent(holder->transform(), false);
}

void PrefabPoolService::RecycleAll() {
    std::vector<Ref<GameObject>> handedOut;
    for (auto& [prefab, list] : pools_) {
        DropDead(list);
        for (const auto& copy : list)
            if (copy->ActiveSelf()) handedOut.push_back(copy);
    }
    // Each was in a list when gathered: unless taking one back emptied a list, none is looked up
    // again (a look-up walks every list).
    const std::uint64_t removals = removals_;
    for (const auto& copy : handedOut) {
        if (!copy) continue;
        if (removals == removals_ && !copy->IsDestroyed())
            TakeBack(copy.Get());
        else
            Recycle(copy.Get());
    }
}

void PrefabPoolService::FillWithIdleCopies(PrefabPools& pools, const Template& prefab, int count) {
    DropDead(pools[&prefab]);
    while (static_cast<int>(pools[&prefab].size()) < count) {
        // Under the inactive holder the copy does not start up.
        auto copy = Ref<GameObject>::Lasting(engine::Instantiate(prefab, container_.Get()));
        if (!copy) break;
        copy->SetActive(false);
        // Looked up again: the template's making may have added lists.
        pools[&prefab].push_back(copy);
        if (&pools == &pools_) List(copy);
    }
}

void PrefabPoolService::WarmupCapacity(const Template* prefab, int capacity) {
    if (prefab == nullptr) throw engine::ArgumentNullException("prefab");
    FillWithIdleCopies(pools_, *prefab, capacity);
}

void PrefabPoolService::MakeAhead(const Template* prefab, int count) {
    if (prefab == nullptr) throw engine::ArgumentNullException("prefab");
    // Without the inactive holder a copy would start up where it is made.
    if (!container_) {
        engine::Console::LogError(ClassName() + ".MakeAhead: the pool is not loaded, so it makes no copy ahead");
        return;
    }
    FillWithIdleCopies(ahead_, *prefab, count);
}

int PrefabPoolService::AheadCount(const Template* prefab) const {
    const GameObjectList* waiting = ahead_.Find(prefab);
    if (waiting == nullptr) return 0;
    return static_cast<int>(std::count_if(waiting->begin(), waiting->end(), [](const auto& c) { return bool(c); }));
}

Ref<GameObject> PrefabPoolService::StartUpMadeAhead(const Template& prefab) {
    GameObjectList* waiting = ahead_.Find(&prefab);
    if (waiting == nullptr) return {};
    // The oldest live copy, and the dead ones before it with it: the rest of the list is not
    // walked, since a build takes its copies one by one (copies made ahead are not in listed_).
    const auto live = std::find_if(waiting->begin(), waiting->end(), [](const Ref<GameObject>& c) { return bool(c); });
    if (live == waiting->end()) {
        waiting->clear();
        return {};
    }
    Ref<GameObject> copy = *live;
    waiting->erase(waiting->begin(), live + 1);
    // What Instantiate does with a fresh copy: its place among the behaviours is taken now, and
    // an active template starts up at the active scene's root.
    engine::Behaviour::RenewCreationOrder(copy->BehavioursInSubtree());
    copy->transform()->SetParent(nullptr, false);
    engine::SceneManager::MoveRootToScene(copy.Get(), engine::SceneManager::GetActiveScene());
    if (prefab.Active()) copy->SetActive(true);
    return copy;
}

void PrefabPoolService::Clear(const Template* prefab, bool clearSpawned) {
    if (GameObjectList* waiting = ahead_.Find(prefab)) {
        for (const auto& copy : *waiting)
            if (copy) engine::Object::Destroy(copy.Get());
        waiting->clear();
    }
    GameObjectList* list = pools_.Find(prefab);
    if (list == nullptr) return;
    Extensions::IEnumerableExtensions::ForEachReverse(*list, [&](const Ref<GameObject>& copy) {
        if (copy && !clearSpawned && !IsIdle(*copy)) return;
        if (copy) {
            // Its destruction waits for the frame's end; till then it is no longer the pool's to take back.
            listed_.erase(copy->Lifeline().get());
            engine::Object::Destroy(copy.Get());
        }
        auto it = std::find(list->begin(), list->end(), copy);
        if (it != list->end()) {
            list->erase(it);
            ++removals_;
        }
    });
    std::erase_if(listed_, [](const auto& entry) { return !entry.second; });
}

void PrefabPoolService::ClearAll(bool clearSpawned) {
    std::vector<const Template*> prefabs;
    for (const auto& [prefab, list] : pools_) prefabs.push_back(prefab);
    for (const auto& [prefab, waiting] : ahead_)
        if (!pools_.Find(prefab)) prefabs.push_back(prefab);
    for (const Template* prefab : prefabs) Clear(prefab, clearSpawned);
}

void PrefabPoolService::Load() {
    if (container_) return;
    std::string name = ClassName();
    for (auto at = name.find("Service"); at != std::string::npos; at = name.find("Service")) name.erase(at, 7);
    GameObject* holder = GameObject::Create(name);
    holder->SetActive(false);
    engine::SceneManager::DontDestroyOnLoad(holder);
    container_ = holder;
}

void PrefabPoolService::Unload() {
    ClearAll(true);
    if (GameObject* holder = container_.Get()) engine::Object::Destroy(holder);
}

std::vector<GameObject*> PrefabPoolService::Copies(const Template* prefab) const {
    std::vector<GameObject*> out;
    if (const GameObjectList* list = pools_.Find(prefab))
        for (const auto& copy : *list)
            if (copy) out.push_back(copy.Get());
    return out;
}

}  // namespace Kestro::Services
