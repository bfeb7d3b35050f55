#pragma once
// Subscription shortcuts that tie a handler to its owner; the bus comes from ServiceCache.
#include <functional>

#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

// Channel 0. The component's subscription sleeps while it is disabled (unless alwaysActive) and
// goes once it is destroyed; Unsubscribe removes every copy of the action, whoever owns it.
struct BehaviourEventBusExtensions {
    template <class T>
    static void EventSubscribe(engine::Behaviour* component, EventAction<T> action, std::int32_t priority = 0,
                               bool alwaysActive = false) {
        ServiceCache::EventBus().Subscribe<T>(0, BehaviourLinkHandler(component, alwaysActive), std::move(action),
                                              priority);
    }
    template <class T>
    static void EventUnsubscribe(engine::Behaviour* /*component*/, const EventAction<T>& action) {
        ServiceCache::EventBus().Unsubscribe<T>(0, action);
    }
};

// Channel 0, for as long as the service lives.
struct IServiceEventBusExtensions {
    template <class T, class S>
    static void EventSubscribe(S* service, EventAction<T> action, std::int32_t priority = 0) {
        ServiceCache::EventBus().Subscribe<T>(0, ObjectLinkHandler<S>(service), std::move(action), priority);
    }
    // The wrapper is not handed back, so such a subscription lasts as long as its owner.
    template <class T, class S>
    static void EventSubscribe(S* service, std::function<void()> action, std::int32_t priority = 0) {
        EventAction<T> wrapper;
        if (action) wrapper = EventAction<T>([action = std::move(action)](T) { action(); });
        EventSubscribe<T>(service, std::move(wrapper), priority);
    }
};

}  // namespace Kestro::Services
