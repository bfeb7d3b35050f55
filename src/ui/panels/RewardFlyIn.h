#pragma once
// Rewards granted with a show: credited, then flown to the widgets of the screen that holds them.
// A screen of a higher layer (the skins screen) registers how to fly to it under its panel id.
#include <functional>
#include <string>
#include <vector>

#include "framework/data/RewardData.h"

namespace Kestro::UI::RewardFlyIn {

using FlyIn = std::function<void(std::vector<RewardData>)>;

// To the in-game screen's coin counter and booster buttons.
void ToGame(std::vector<RewardData> rewards);
// To the screen of that id when it is open and has registered its fly-in, else to the in-game
// screen (the rewards are credited either way).
void ToOpenScreen(const std::string& panelId, std::vector<RewardData> rewards);
// To the counters the player is looking at: the in-game screen's while it is open, else the home
// screen's (its currency bar and play button); with neither open, credited at once, so a counter
// shown later reads the new amount.
void ToShownScreen(std::vector<RewardData> rewards);
// An empty fly-in takes the registration back.
void Register(const std::string& panelId, FlyIn flyIn);

}  // namespace Kestro::UI::RewardFlyIn
