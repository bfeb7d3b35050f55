#pragma once
// Registered and loaded; the game does not vibrate yet.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class IVibrationService : public virtual IService {};

class VibrationService final : public IVibrationService, public IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Services
