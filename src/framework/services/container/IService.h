#pragma once
// Markers of service objects and their load and unload steps.
#include <memory>

namespace Kestro::Services {

// Held by shared_ptr when the container made it (weak_from_this is empty for a scene component).
class IService : public std::enable_shared_from_this<IService> {
public:
    virtual ~IService() = default;
};

// Load runs once, at the first resolution, with the service already resolvable (a Load may resolve
// itself or register more services); an exception from it reaches the caller of Get.
class IServiceLoad : public virtual IService {
public:
    virtual void Load() = 0;
};

// Unload runs once, at the container's disposal; one that throws is logged and the others go on.
class IServiceUnload : public virtual IService {
public:
    virtual void Unload() = 0;
};

}  // namespace Kestro::Services
