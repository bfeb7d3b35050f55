#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class HomeBuildingService final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
