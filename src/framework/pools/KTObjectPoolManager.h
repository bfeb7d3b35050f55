#pragma once
// Keyed pools of template copies, set up on a scene component: each item names a key and a
// template; when the component wakes every item gets a holder object "Pool (<key>)" under the
// manager and a pool of copies kept there while idle. The first item of a key wins.
#include <memory>
#include <string>
#include <vector>

#include "framework/pools/KTObjectPool.h"
#include "framework/resources/SerializableDictionary.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/scene/Resources.h"

namespace Kestro {

class KTObjectPoolManager : public engine::Behaviour {
public:
    using Pool = KTObjectPool<engine::GameObject>;

    struct KTObjectPoolItem {
        std::string key;
        // Copies are named "<template> _<n>", n the number handed out when the copy was made.
        bool rename = true;
        const engine::Template* prefab = nullptr;
        bool useIPool = false;
        int preload = 0;
        int maxCapacity = 10;
        std::shared_ptr<Pool> pool;

        // Builds the pool over the holder that keeps its idle copies.
        void Setup(engine::Transform* parent);
    };

    // The manager that woke last, or null.
    static KTObjectPoolManager* Instance() { return instance_.Get(); }

    // Set before the component wakes.
    std::vector<KTObjectPoolItem> items;

    void Awake() override;

    // A copy from the key's pool, active, then placed (world values) and parented as given. An unknown
    // key logs "No Pool Found" and gives null; a pool at its maximum takes its oldest copy back.
    engine::GameObject* Spawn(const std::string& key);
    engine::GameObject* Spawn(const std::string& key, engine::Vector3 position);
    engine::GameObject* Spawn(const std::string& key, engine::Vector3 position, const engine::Quaternion& rotation);
    engine::GameObject* Spawn(const std::string& key, engine::Vector3 position, const engine::Quaternion& rotation,
                              engine::Transform* parent);
    template <class T, class... A>
    T* Spawn(const std::string& key, A&&... args) {
        engine::GameObject* obj = Spawn(key, std::forward<A>(args)...);
        return obj != nullptr ? obj->GetComponent<T>() : nullptr;
    }
    // Back to the key's pool, under its holder, inactive. An unknown key logs "No Pool Found".
    void Despawn(const std::string& key, engine::GameObject* obj);
    template <class T>
    void Despawn(const std::string& key, T* component) {
        if (component != nullptr) Despawn(key, component->gameObject());
    }

    // The key's pool; logs the error "No Pool Found" and gives null when there is none.
    Pool* GetPoolByKey(const std::string& key);

private:
    static inline engine::Ref<KTObjectPoolManager> instance_;
    engine::OrderedMap<std::string, std::shared_ptr<Pool>> _dictionary;
};

}  // namespace Kestro
