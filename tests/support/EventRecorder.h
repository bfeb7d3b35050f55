#pragma once
// Records every event of type T fired on the bus's channel 0 while it lives.
#include <memory>
#include <vector>

#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace testing_support {

template <class T>
struct Recorder {
    // Any service object will do as the subscription's owner.
    struct Owner : Kestro::Services::IService {};

    std::vector<T> seen;
    std::shared_ptr<Kestro::Services::IService> owner = std::make_shared<Owner>();
    Recorder() {
        Kestro::Services::ServiceCache::EventBus().Subscribe<T>(
            Kestro::Services::ObjectLinkHandler<Kestro::Services::IService>(owner.get()),
            Kestro::Services::EventAction<T>([this](T e) { seen.push_back(e); }));
    }
};

}  // namespace testing_support
