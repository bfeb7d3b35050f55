#include "startup/GameContent.h"

#include "features/home/HomeScene.h"
#include "features/popups/MetaPopups.h"
#include "features/shop/UIPanelShop.h"
#include "features/shop/UIPanelSkins.h"
#include "framework/audio/AudioService.h"
#include "framework/data/DataService.h"
#include "framework/definitions/DefinitionService.h"
#include "framework/effects/EffectTemplates.h"
#include "framework/services/container/ServiceContainer.h"
#include "gameplay/controller/GameScene.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "ui/flow/UIPanelLoading.h"
#include "ui/navigation/UINavigationPages.h"
#include "ui/panels/CommonPanels.h"
#include "ui/panels/RewardFlyIn.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/rewards/UIPanelCongratulation.h"
#include "ui/rewards/UIPopupRewards.h"

namespace startup {

namespace {

// Where rewards granted on the screens of the upper layers fly: the skins screen's counter for the
// not-enough-coins popup, the pager's pages for the rewards popup. The fly-in credits them even
// when the screen is not open.
void RegisterRewardScreens() {
    using Kestro::UI::UIPopupRewards;
    Kestro::UI::RewardFlyIn::Register(Kestro::Shop::UI::UIPanelSkins::Id, [](std::vector<RewardData> rewards) {
        ::Core::ShowObtainRewardPanel<Kestro::Shop::UI::UIPanelSkins>(std::move(rewards));
    });
    UIPopupRewards::RegisterHandOn("Shop", [](const std::vector<RewardData>& rewards) {
        ::Core::ShowObtainRewardPanel<Kestro::UI::Navigation::UINavigationPage_Shop>(rewards);
        return true;
    });
    // The home scene's screen is the home panel, not the pager: the counters shown get them.
    UIPopupRewards::RegisterHandOn("Home", [](const std::vector<RewardData>& rewards) {
        Kestro::UI::RewardFlyIn::ToShownScreen(rewards);
        return true;
    });
}

}  // namespace

void RegisterGameContent() {
    // The start scene holds the loading screen, which registers and shows itself.
    engine::SceneManager::RegisterScene("Bootstrap", [](engine::Scene&) {
        if (const engine::Template* loading = engine::Resources::LoadTemplate(Kestro::UI::UIPanelLoading::TemplatePath))
            engine::Instantiate(*loading);
    });
    engine::SceneManager::RegisterScene("Home", [](engine::Scene&) { Kestro::Home::HomeScene::Build(); });
    engine::SceneManager::RegisterScene("Game", [](engine::Scene&) { Main::Scripts::Gameplay::GameScene::Build(); });

    engine::Resources::RegisterTemplate("Containers/DefinitionContainer", [](engine::GameObject& root) {
        root.AddComponent<Kestro::Services::DefinitionService>()->LoadDefinitions();
    });
    engine::Resources::RegisterTemplate("Containers/DataContainer",
                                        [](engine::GameObject& root) { root.AddComponent<DataService>(); });
    Kestro::Audio::AudioService::RegisterTemplate();
    Kestro::Services::EffectTemplates::Register(Kestro::Services::EffectTemplates::TablePath);
    Main::Scripts::Gameplay::GameScene::RegisterTemplates();
    Kestro::UI::RegisterPanelTemplates();
    Kestro::Home::HomeScene::RegisterTemplates();
    Kestro::UI::RegisterRewardPanelTemplates();
    Kestro::Shop::UI::RegisterShopTemplates();
    RegisterRewardScreens();
    Kestro::Popups::RegisterMetaPopupTemplates();
}

}  // namespace startup
