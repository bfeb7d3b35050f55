#pragma once
// Markers of service objects and their load and unload steps.
#include <memory>

namespace Kestro::Services {

class IService : public std::enable_shared_from_this<IService> {
public:
    virtual ~IService() = default;
};

class IServiceLoad : public virtual IService {
public:
    virtual void Load() = 0;
};

class IServiceUnload : public virtual IService {
public:
    virtual void Unload() = 0;
};

}  // namespace Kestro::Services
