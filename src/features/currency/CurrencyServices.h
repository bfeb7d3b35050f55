#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// Holds no state and loads nothing: the counts are the currency record's, changed through it.
// Registered so the service list has its place.
class CurrencyServices final : public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
