#pragma once
// The home scene's controller: the game flow loads and activates it; on activation it greets the
// player with the daily reward, the VIP rewards and the rating request, each when due.
#include <array>

#include "framework/core/BaseController.h"

namespace Kestro::Building {
class HomeBuildingController;
}

namespace Kestro::Controller {

class HomeController final : public BaseController {
public:
    // The scene's building view, set where the scene is built; not owned.
    Kestro::Building::HomeBuildingController* homeBuildingController = nullptr;
    Kestro::Building::HomeBuildingController* HomeBuildingController() const { return homeBuildingController; }

    // Only logs "Home started": the scene holds no state of its own to load, unload or reset.
    engine::Task<> LoadAsync() override;
    engine::Task<> UnloadAsync() override;
    engine::Task<> ResetAsync() override;
    // Starts AutoShowPopupsAsync without waiting for it.
    void Activate() override;

    // One frame later (nothing, if the controller is gone by then), the daily reward, VIP
    // rewards and rating popups, each when due, appended so they open one after another.
    engine::Task<> AutoShowPopupsAsync();
    // Each appends its popup when due and says whether it did. The rating is due once per level
    // of the rating list, while enabled and not yet rated; asking marks the level as shown.
    bool ShowDailyReward();
    bool ShowVIPAccessRewards();
    bool ShowRating();
    // The play button: sets GAME.
    void Ins_OnBattleClicked();

    // With --dev only, the number keys of the top row: 1 to 4 grant test rewards through the
    // rewards popup, 5 and 6 open the shop and skins, 7 and 8 the curtain, 9 the daily reward.
    // One key a frame, on its press.
    void Update() override;

private:
    // Whether each of the keys 1 to 9 was held last frame, so only a new press acts.
    std::array<bool, 9> held_{};
};

}  // namespace Kestro::Controller
