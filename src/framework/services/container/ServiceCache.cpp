/*
 * Keeps a raw pointer to the event bus, sparing repeated calls the container's look-up.
 */
#include "framework/services/container/ServiceCache.h"

#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

namespace {
IEventBusService* g_eventBus = nullptr;
}

IEventBusService& ServiceCache::EventBus() {
    if (g_eventBus == nullptr) g_eventBus = &ServiceContainer::Get<IEventBusService>();
    return *g_eventBus;
}

// Without this, calls after disposal could reach a destroyed bus.
void ServiceCache::Dispose() { g_eventBus = nullptr; }

}  // namespace Kestro::Services
