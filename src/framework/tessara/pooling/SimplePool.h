#pragma once
// The return side of a small template pool: an object that carries its pool membership goes
// back inactive onto its pool's stack; any other object is destroyed instead.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Resources.h"

namespace Tessara::Pooling {

class SimplePool {
public:
    struct Pool {
        int nextId = 1;
        std::vector<engine::Ref<engine::GameObject>> inactive;  // a stack: the last returned on top
        const engine::Template* prefab = nullptr;

        // Pushes it inactive, its handles turned false; the caller checks it is not there already.
        void DeSpawn(engine::GameObject* obj);
    };

    class PoolMember : public engine::Behaviour {
    public:
        std::shared_ptr<Pool> myPool;
    };

    // Logs "Object '<name>' wasn't spawned from a pool. Destroying it instead." for an object without
    // membership and destroys it; an object already inactive stays as it is (so never returned twice);
    // null or a destroyed object changes nothing.
    static void DeSpawn(engine::GameObject* obj);
};

}  // namespace Tessara::Pooling
