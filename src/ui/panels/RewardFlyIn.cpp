/*
 * Decides which screen presents a list of rewards, taking the list by value and moving it on to
 * one receiver. ToShownScreen picks between the game, the home screen and a direct claim, while
 * ToOpenScreen looks for a function stored by Register under the panel's id.
 */
#include "ui/panels/RewardFlyIn.h"

#include <map>

#include "framework/data/DataShortcut.h"
#include "ui/home/UIPanelHome.h"
#include "ui/panels/GamePanels.h"
#include "ui/reward/UIObtainRewardPanel.h"

namespace Kestro::UI::RewardFlyIn {

namespace {
// Built on first use, so Register works even when called during another file's static
// initialisation.
std::map<std::string, FlyIn>& Registered() {
    static std::map<std::string, FlyIn> flyIns;
    return flyIns;
}
}  // namespace

void ToGame(std::vector<RewardData> rewards) { Core::ShowObtainRewardPanel<UIPanelGame>(std::move(rewards)); }

void ToShownScreen(std::vector<RewardData> rewards) {
    const auto open = [](const char* id) {
        IPanel* panel = Core::UI().FindPanel(id);
        return panel != nullptr && panel->pIsOpen();
    };
    // The game is tested first and wins if both screens are open.
    if (open(UIPanelGame::Id)) {
        ToGame(std::move(rewards));
    } else if (open(UIPanelHome::Id) && Core::UI().Get<UIPanelHome>() != nullptr) {
        Core::ShowObtainRewardPanel<UIPanelHome>(std::move(rewards));
    } else {
        // With neither screen open the rewards are still claimed, just without a panel.
        DataShortcut::ClaimRewards(rewards, true);
    }
}

void ToOpenScreen(const std::string& panelId, std::vector<RewardData> rewards) {
    auto found = Registered().find(panelId);
    IPanel* panel = Core::UI().FindPanel(panelId);
    // An entry alone is not enough: its panel must also exist and be open, otherwise the game
    // panel gets the rewards.
    if (found != Registered().end() && found->second && panel != nullptr && panel->pIsOpen()) {
        found->second(std::move(rewards));
        return;
    }
    ToGame(std::move(rewards));
}

void Register(const std::string& panelId, FlyIn flyIn) {
    // An empty function removes the entry; registering an id again replaces its function.
    if (flyIn)
        Registered()[panelId] = std::move(flyIn);
    else
        Registered().erase(panelId);
}

}  // namespace Kestro::UI::RewardFlyIn
