#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// Holds no state and loads nothing: the buildings' progress is the HomeBuildingData record's, and
// the home scene's controllers fill it. Registered so the service list has its place.
class HomeBuildingService final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
