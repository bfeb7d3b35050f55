/*
 * Takes objects back into the pool they came from, found through the membership component on the
 * object, and destroys those that have none.
 */
#include "framework/tessara/pooling/SimplePool.h"

#include "platform/loop/Console.h"

namespace Tessara::Pooling {

void SimplePool::Pool::DeSpawn(engine::GameObject* obj) {
    // Deactivating is also what marks the object as returned: the static DeSpawn tests ActiveSelf
    // before it calls this.
    obj->SetActive(false);
    engine::Object::MarkRecycled(obj);
    inactive.push_back(engine::Ref<engine::GameObject>::Lasting(obj));
}

void SimplePool::DeSpawn(engine::GameObject* obj) {
    if (obj == nullptr || obj->IsDestroyed()) return;
    auto* member = obj->GetComponent<PoolMember>();
    if (member == nullptr || !member->myPool) {
        engine::Console::Log("Object '" + obj->Name() + "' wasn't spawned from a pool. Destroying it instead.");
        engine::Object::Destroy(obj);
        return;
    }
    if (obj->ActiveSelf()) member->myPool->DeSpawn(obj);
}

}  // namespace Tessara::Pooling
