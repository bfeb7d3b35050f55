#include "ui/panels/RewardFlyIn.h"

#include "framework/data/DataShortcut.h"

namespace Kestro::UI::RewardFlyIn {

void ToGame(std::vector<RewardData> rewards) { DataShortcut::ClaimRewards(rewards, false); }

void ToPanel(IPanel*, std::vector<RewardData> rewards) { DataShortcut::ClaimRewards(rewards, false); }

}  // namespace Kestro::UI::RewardFlyIn
