#include "ui/panels/RewardFlyIn.h"

#include <map>

#include "ui/panels/GamePanels.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/services/UIService.h"

namespace Kestro::UI::RewardFlyIn {

namespace {
std::map<std::string, FlyIn>& Registered() {
    static std::map<std::string, FlyIn> flyIns;
    return flyIns;
}
}  // namespace

void ToGame(std::vector<RewardData> rewards) { Core::ShowObtainRewardPanel<UIPanelGame>(std::move(rewards)); }

void ToOpenScreen(const std::string& panelId, std::vector<RewardData> rewards) {
    auto found = Registered().find(panelId);
    auto* ui =
        Kestro::Services::ServiceContainer::IsLoaded<IUIService>() ? dynamic_cast<UIService*>(&Core::UI()) : nullptr;
    IPanel* panel = ui ? ui->FindPanel(panelId) : nullptr;
    if (found != Registered().end() && found->second && panel != nullptr && panel->pIsOpen()) {
        found->second(std::move(rewards));
        return;
    }
    ToGame(std::move(rewards));
}

void Register(const std::string& panelId, FlyIn flyIn) {
    if (flyIn)
        Registered()[panelId] = std::move(flyIn);
    else
        Registered().erase(panelId);
}

}  // namespace Kestro::UI::RewardFlyIn
