#pragma once
// The one cached service reference: the event bus, reached by every frame hook and log call.
namespace Kestro::Services {

class IEventBusService;

class ServiceCache {
public:
    // Resolved on first use (making a container when there is none) and kept until Dispose, which
    // the container's own Dispose calls.
    static IEventBusService& EventBus();
    static void Dispose();
};

}  // namespace Kestro::Services
