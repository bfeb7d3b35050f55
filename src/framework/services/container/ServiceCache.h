#pragma once
// The one cached service reference: the event bus, reached by every frame hook and log call.
namespace Kestro::Services {

class IEventBusService;

class ServiceCache {
public:
    static IEventBusService& EventBus();
    static void Dispose();
};

}  // namespace Kestro::Services
