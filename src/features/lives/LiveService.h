#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// Lives and their refill and infinite-lives countdowns.
class LiveService final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
