#include "framework/services/container/ServiceContainer.h"

#include <algorithm>

#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/EventBusService.h"
#include "platform/loop/Console.h"

namespace Kestro::Services {

void Container::Dispose() {
    // Reversed copies: an Unload may touch the container while it is being emptied.
    std::vector<std::type_index> types;
    for (const auto& [type, ids] : services_) types.push_back(type);
    std::reverse(types.begin(), types.end());
    for (const auto& type : types) {
        detail::IdMap* ids = services_.Find(type);
        if (ids == nullptr) continue;
        std::vector<std::string> names;
        for (const auto& [id, entry] : *ids) names.push_back(id);
        std::reverse(names.begin(), names.end());
        for (const auto& id : names) {
            ids = services_.Find(type);
            if (ids == nullptr) break;
            detail::ServiceEntry* entry = ids->Find(id);
            if (entry == nullptr) continue;
            std::shared_ptr<IService> keep = entry->owner;
            // A scene component destroyed before the container has nothing left to unload.
            if (entry->Dead()) keep = nullptr;
            // The same service under a second key is unloaded once, under its first.
            if (entry->resolveFirstKey) keep = nullptr;
            if (auto* unloadable = dynamic_cast<IServiceUnload*>(keep.get())) {
                // A failing Unload must not keep the rest from unloading, or the game could not quit.
                try {
                    unloadable->Unload();
                } catch (const std::exception& e) {
                    engine::Console::LogError("Unload of service '" + entry->implementation->name + "' with ID '" + id +
                                              "' failed; going on with the others");
                    engine::Console::LogException(e);
                } catch (...) {
                    engine::Console::LogError("Unload of service '" + entry->implementation->name + "' with ID '" + id +
                                              "' failed; going on with the others");
                }
            }
            ids = services_.Find(type);
            if (ids == nullptr) break;
            ids->Erase(id);
            if (ids->Empty()) services_.Erase(type);
        }
    }
    services_.Clear();
}

ServiceContainer::Instance& ServiceContainer::GetInstance() {
    auto& inst = Slot();
    if (!inst) {
        inst = std::make_unique<Instance>();
        // The bus is the first service of every container.
        RegisterService<IEventBusService, EventBusService>();
    }
    return *inst;
}

bool ServiceContainer::HasInstance() { return Slot() != nullptr; }

const Extensions::TypeDesc* ServiceContainer::LoadedType(Instance& inst, std::type_index type, const std::string& id) {
    auto* ids = inst.servicesLoaded.Find(type);
    if (ids == nullptr) return nullptr;
    auto* found = ids->Find(id);
    return found ? *found : nullptr;
}

std::vector<std::pair<std::string, std::string>> ServiceContainer::LoadOrder() {
    if (!HasInstance()) return {};
    return GetInstance().loadOrder;
}

void ServiceContainer::Dispose() {
    auto& inst = Slot();
    if (!inst) return;
    ServiceCache::EventBus().StopCurrentEventPropagation();
    inst->container.Dispose();
    ServiceCache::Dispose();
    inst->servicesRegistered.Clear();
    inst->servicesLoaded.Clear();
    // Services may still run code while the instance is dropped; drop it only once it is detached.
    std::unique_ptr<Instance> dropped = std::move(inst);
    dropped.reset();
}

std::unique_ptr<ServiceContainer::Instance>& ServiceContainer::Slot() {
    static std::unique_ptr<Instance> instance;
    return instance;
}

}  // namespace Kestro::Services
