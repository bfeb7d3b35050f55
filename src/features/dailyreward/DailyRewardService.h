#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::DailyReward {

// The daily login calendar; at load it checks whether a new day has begun.
class DailyRewardService final : public Kestro::Services::IServiceLoad {
public:
    void Load() override;
};

}  // namespace Kestro::DailyReward
