#pragma once
// Rewards granted with a show: credited, then flown to the widgets of the screen that holds them.
#include <vector>

#include "framework/data/RewardData.h"

namespace Kestro::UI {
class IPanel;
}

namespace Kestro::UI::RewardFlyIn {

// To the in-game screen's coin counter and booster buttons.
void ToGame(std::vector<RewardData> rewards);
// To another open screen that holds reward targets; credited all the same when it holds none.
void ToPanel(IPanel* panel, std::vector<RewardData> rewards);

}  // namespace Kestro::UI::RewardFlyIn
