#pragma once
// Registered and loaded among the feature services; it has no work of its own yet.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class LevelChestService final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
