#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::DailyReward {

// The daily login calendar; the record keeps the day and the claim.
class DailyRewardService final : public Kestro::Services::IServiceLoad {
public:
    // Once per start: a later calendar date than the last claim's makes today's day claimable;
    // a clock set back gives nothing. Needs the records loaded first.
    void Load() override;
};

}  // namespace Kestro::DailyReward
