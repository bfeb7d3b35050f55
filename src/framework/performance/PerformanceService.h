#pragma once
// Device performance: frame rate, resolution and the low-memory state.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class PerformanceService final : public IServiceLoad, public IServiceUnload {
public:
    void Load() override {}
    void Unload() override {}
    bool IsLowMemory() const { return isLowMemory_; }

private:
    bool isLowMemory_ = false;
};

}  // namespace Kestro::Services
