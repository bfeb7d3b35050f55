#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::DailyTarget {

// Counts progress on the day's missions from the game's events.
class DailyTargetService final : public Kestro::Services::IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::DailyTarget
