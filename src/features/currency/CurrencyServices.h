#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class CurrencyServices final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
