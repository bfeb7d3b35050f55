#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::LuckyWheel {

// Holds no state and loads nothing: the tickets and the free ticket's time are the LuckyWheelData
// record's, and the wheel's popup spins. Registered so the service list has its place.
class LuckyWheelService final : public Kestro::Services::IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::LuckyWheel
