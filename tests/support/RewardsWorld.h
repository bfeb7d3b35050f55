#pragma once
// The reward screens from their real templates over the UI service of the home scene, with the
// shipped definitions, a global pool, an ad service whose rewarded videos end when the test says,
// and a probe panel standing for the not-enough-coins popup.
#include <memory>
#include <string>

#include "framework/extensions/TransformExtensions.h"
#include "framework/pools/PrefabPoolService.h"
#include "support/UIWorld.h"
#include "support/VideoAds.h"
#include "ui/rewards/UIPanelCongratulation.h"
#include "ui/rewards/UIPopupRewards.h"

namespace testing_support {

inline RewardData Reward(RewardType type, int quantity, BoosterType booster = BoosterType::UNDO,
                         CurrencyType currency = CurrencyType::Coin) {
    RewardData reward(type, booster, quantity);
    reward.SetCurrencyType(currency);
    return reward;
}

class RewardsWorld : public UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        using namespace Kestro::Services;
        ServiceContainer::RegisterService<GlobalPrefabPoolService>();
        ads = std::make_shared<VideoAds>();
        ServiceContainer::RegisterServiceInstance<IAdService, VideoAds>(ads);
        Kestro::UI::UIPrefabDefinitions lists;
        lists.Global = {TransitionEntry()};
        RegisterScreens(lists);
        LoadScenePanels(lists, "Home");
    }
    virtual void RegisterScreens(Kestro::UI::UIPrefabDefinitions& lists) {
        Kestro::UI::RegisterRewardPanelTemplates();
        lists.Home = {Entry("PanelCongratulation", PanelLayer::Popup, 40, "UI/Panels/PanelCongratulation"),
                      Entry("Rewards", PanelLayer::Popup, 30, "UI/Popups/Rewards"),
                      Entry("PopupMessage", PanelLayer::Popup, 20, "UI/Popups/PopupMessage"),
                      Entry("PopupNotEnoughCoin", PanelLayer::Popup, 21, "Test/A")};
    }

    // A touch at the centre of the object, or of its descendant of that name.
    static void TapAt(engine::Component* under, const std::string& widget = {}) {
        engine::GameObject* target = under->gameObject();
        if (!widget.empty()) {
            auto* found = Kestro::Extensions::TransformExtensions::FindDeep(target->transform(), widget);
            ASSERT_NE(found, nullptr) << widget;
            target = found->gameObject();
        }
        engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(target));
    }
    // Seconds of game time.
    static void Run(float seconds) { StepFrames(static_cast<int>(seconds / FrameStep + 0.5f)); }

    std::shared_ptr<VideoAds> ads;
};

}  // namespace testing_support
