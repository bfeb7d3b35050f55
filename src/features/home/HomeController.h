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
    Kestro::Building::HomeBuildingController* homeBuildingController = nullptr;
    Kestro::Building::HomeBuildingController* HomeBuildingController() const { return homeBuildingController; }

    engine::Task<> LoadAsync() override;
    engine::Task<> UnloadAsync() override;
    engine::Task<> ResetAsync() override;
    void Activate() override;

    engine::Task<> AutoShowPopupsAsync();
    bool ShowDailyReward();
    bool ShowVIPAccessRewards();
    bool ShowRating();
    void Ins_OnBattleClicked();

    // The number keys of the top row, tested each frame.
    void Update() override;

private:
    // Whether each of the keys 1 to 9 was held last frame, so only a new press acts.
    std::array<bool, 9> _held{};
};

}  // namespace Kestro::Controller
