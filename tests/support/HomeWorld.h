#pragma once
// The home scene's screens on the real UI service: the home panel list with the shipped home
// templates, probe panels for the popups other screens own, the lives service and an ad
// service whose rewarded video a test answers.
#include <memory>
#include <string>
#include <vector>

#include "features/home/HomeScene.h"
#include "features/lives/LiveService.h"
#include "framework/core/Callbacks.h"
#include "framework/neighbours/IAdService.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/cache/CacheService.h"
#include "support/UIWorld.h"
#include "support/VideoAds.h"

namespace testing_support {

class HomeWorld : public UIWorld {
protected:
    // Popups of other screens the home screens open; probes stand in for them.
    static constexpr const char* kProbed[] = {
        "DailyReward",    "PopupVipAccessRewards", "Rating",  "PopupNotEnoughCoin",
        "PopupLuckySpin", "PopupDailyTarget",      "Settings"};

    void SetUp() override {
        UIWorld::SetUp();
        using namespace Kestro::Services;
        ads = std::make_shared<VideoAds>();
        ServiceContainer::RegisterServiceInstance<IAdService, VideoAds>(ads);
        // Under both keys, as start-up registers it.
        ServiceContainer::RegisterServiceUnderBoth<ILiveService, LiveService>();
        ServiceContainer::RegisterService<ICacheService, CacheService>();
        ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        ServiceContainer::RegisterService<ScenePrefabPoolService>();
        Kestro::Home::HomeScene::RegisterTemplates();
    }

    // The home list as shipped, with probes for the others' popups; `home` is the template
    // registered under "Home".
    void LoadHome(const std::string& home = "UI/Panels/Home",
                  std::vector<std::string> probed = {std::begin(kProbed), std::end(kProbed)}) {
        auto lists = Kestro::UI::UIPrefabDefinitions();
        lists.Global = {TransitionEntry()};
        lists.Home = {Entry("Home", PanelLayer::Default, 1, home),
                      Entry("UICurrencyHome", PanelLayer::Default, 5, "UI/Panels/UICurrencyHome"),
                      Entry("PopupMoreLives", PanelLayer::Popup, 10, "UI/Popups/PopupMoreLives"),
                      Entry("PopupMessage", PanelLayer::Popup, 20, "UI/Popups/PopupMessage")};
        for (const auto& id : probed) lists.Home.push_back(Entry(id, PanelLayer::Popup, 30, "Test/A"));
        LoadScenePanels(lists, "Home");
    }
    // Shows the panel as the game flow does, and lets it open.
    void ShowHome() {
        auto shown = ui->ShowPanelAsync("Home");
        RunUntilDone(shown);
        Settle();
    }

    std::shared_ptr<VideoAds> ads;
};

}  // namespace testing_support
