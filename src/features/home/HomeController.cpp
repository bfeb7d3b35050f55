/*
 * Runs the home screen's automatic popups and its development shortcuts. Activate starts a task
 * that waits one frame and then lets the daily reward, VIP reward and rating checks each append a
 * popup to the queue, in that order. The checks read the saved data through DataShortcut, and the
 * rating check also writes to it. Update works separately, turning number keys into popups, panels
 * and transitions in development runs.
 */
#include "features/home/HomeController.h"

#include <algorithm>
#include <vector>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/RewardData.h"
#include "framework/neighbours/IUIService.h"
#include "platform/async/Awaitables.h"
#include "platform/input/Input.h"
#include "platform/loop/Application.h"
#include "platform/loop/Console.h"

namespace Kestro::Controller {

namespace {

// The engine's code of the top row's key 1; 2 to 9 follow it.
constexpr int Alpha1 = 49;

RewardData Currency(CurrencyType type, int quantity) {
    RewardData reward;
    reward.SetCurrencyType(type);
    reward.Quantity = quantity;
    return reward;
}

std::vector<RewardData> AllRewards() {
    return {Currency(CurrencyType::Coin, 100), Currency(CurrencyType::Gem, 10),
            RewardData(RewardType::Booster, BoosterType::UNDO, 1),
            RewardData(RewardType::Booster, BoosterType::MORE_SLOTS, 1)};
}

void ShowRewards(std::vector<RewardData> rewards, const std::string& screen) {
    auto args = Kestro::UI::PanelArgs::Popup();
    args->AddData("rewards", std::move(rewards));
    args->AddData("screen", screen);
    Core::ShowPopup("Rewards", args);
}

}  // namespace

engine::Task<> HomeController::LoadAsync() {
    engine::Console::Log("Home started");
    co_return;
}

engine::Task<> HomeController::UnloadAsync() { co_return; }
engine::Task<> HomeController::ResetAsync() { co_return; }

// Not awaited, so Activate returns before any popup has been queued.
void HomeController::Activate() { AutoShowPopupsAsync().Forget(); }

engine::Task<> HomeController::AutoShowPopupsAsync() {
    // The controller may be destroyed during the frame waited below, so the Ref is tested before
    // any member is called.
    engine::Ref<HomeController> self(this);
    co_await engine::NextFrame();
    if (!self) co_return;
    // Each decides for itself; the queue opens them one after another.
    ShowDailyReward();
    ShowVIPAccessRewards();
    ShowRating();
}

bool HomeController::ShowDailyReward() {
    const bool show = DataShortcut::DailyReward().CanShowDailyRewardPopup();
    if (show) Core::ShowPopupAppend("DailyReward");
    return show;
}

bool HomeController::ShowVIPAccessRewards() {
    const auto& vip = DataShortcut::VipAccess();
    // Needs a running subscription whose reward has not been claimed today.
    if (!vip.IsSubscribed() || vip.IsClaimedToday()) return false;
    Core::ShowPopupAppend("PopupVipAccessRewards");
    return true;
}

// A level qualifies if it is in ratingLevelList and has not been offered before. With level 10
// listed, the first call queues the popup and a second call at level 10 returns false.
bool HomeController::ShowRating() {
    const int level = DataShortcut::Level().Current();
    auto& rating = DataShortcut::Rating();
    auto contains = [level](const std::vector<int>& list) {
        return std::find(list.begin(), list.end(), level) != list.end();
    };
    if (contains(rating.alreadyShownRatingLevels)) return false;
    if (!contains(rating.ratingLevelList)) return false;
    if (rating.alreadyRated) return false;
    if (!rating.enableRatingPopup) return false;
    // Recorded when the popup is queued, whatever the player then does with it. The checks above
    // return earlier, so a level reached while the popup is disabled is not used up.
    rating.alreadyShownRatingLevels.push_back(level);
    Core::ShowPopupAppend("Rating");
    return true;
}

void HomeController::Ins_OnBattleClicked() { Core::Game(); }

void HomeController::Update() {
    // The shortcuts grant rewards for nothing: a player's game has none.
    if (!engine::Application::IsDevelopment()) return;
    int pressed = 0;
    // Acts on the frame a key goes down, not while it is held, by comparing with last frame's
    // held_. If 2 and 5 go down together, 2 wins and 5 is dropped; the loop still runs through all
    // nine keys so that held_ stays right for each.
    for (int k = 0; k < 9; ++k) {
        const bool held = engine::Input::GetKey(Alpha1 + k);
        if (held && !held_[static_cast<std::size_t>(k)] && pressed == 0) pressed = k + 1;
        held_[static_cast<std::size_t>(k)] = held;
    }
    switch (pressed) {
        case 1: ShowRewards(AllRewards(), "Shop"); break;
        case 2: ShowRewards(AllRewards(), "Home"); break;
        case 3: ShowRewards({Currency(CurrencyType::Coin, 100), Currency(CurrencyType::Gem, 10)}, "Home"); break;
        case 4: ShowRewards({RewardData(RewardType::Booster, BoosterType::UNDO, 1)}, "Home"); break;
        case 5: Core::UI().ShowPanel("Shop", nullptr); break;
        case 6: Core::UI().ShowPanel("Skin", nullptr); break;
        case 7: Core::ShowTransitionAsync().Forget(); break;
        case 8: Core::CloseTransitionAsync().Forget(); break;
        case 9: Core::ShowPopup("DailyReward", nullptr); break;
        default: break;
    }
}

}  // namespace Kestro::Controller
