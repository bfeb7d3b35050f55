/*
 * Hands the start-up check of the calendar to the record's Setup.
 */
#include "features/dailyreward/DailyRewardService.h"

#include "framework/data/DataShortcut.h"

namespace Kestro::DailyReward {

void DailyRewardService::Load() { DataShortcut::DailyReward().Setup(); }

}  // namespace Kestro::DailyReward
