// The game scene's screens over the real level controller, touched through the pointer path.
#include "ui/panels/GamePanels.h"
#include "ui/panels/CommonPanels.h"

#include <gtest/gtest.h>

#include "framework/definitions/DefinitionService.h"
#include "gameplay/levels/Const.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/ControllerWorld.h"
#include "ui/services/UIService.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;
namespace UI = Kestro::UI;

namespace {

// Counts the interstitials asked for; everything else does nothing.
class CountingAds : public Kestro::Services::IAdService {
public:
    int interstitials = 0;
    bool HasInitialized() const override { return true; }
    void SubscribeAdCallbacks(Kestro::Services::IAdCallbackHandler*) override {}
    void SubscribeRewardedVideoWatchedCallback(SimpleBoolCallback) override {}
    void UnsubscribeRewardedVideoWatchedCallback(const SimpleBoolCallback&) override {}
    void RequestBanner(float) override {}
    void HideBanner() override {}
    void ShowAppOpenAd() override {}
    bool IsAppOpenAdLoaded() override { return false; }
    void ShowInterstitial() override { ++interstitials; }
    void RequestRewardedVideo() override {}
    void ShowRewardedVideo() override {}
    bool IsRewardedVideoLoaded() override { return false; }
    void HandleOnAdsClicked() override {}
    void HandleOnClosedInterstitial() override {}
    void HandleOnShowInterstitialFailed() override {}
    void HandleOnWatchVideoReward(bool) override {}
    void HandleInterstitialLoaded() override {}
    void HandleInterstitialDisplayed() override {}
    void HandleRewardedVideoLoaded() override {}
    void HandleRewardedVideoDisplayed() override {}
    void HandleBannerLoaded(bool) override {}
    void HandleAppOpenAdLoaded() override {}
    void HandleAppOpenAdDisplayed() override {}
    void HandleOnClosedAppOpenAd() override {}
};

class GamePanelsTest : public ControllerTest {
protected:
    void RegisterUI() override {
        using namespace Kestro::Services;
        service = dynamic_cast<UI::UIService*>(&ServiceContainer::RegisterService<UI::IUIService, UI::UIService>());
        ads = std::make_shared<CountingAds>();
        ServiceContainer::RegisterServiceInstance<IAdService, CountingAds>(ads);
        UI::RegisterPanelTemplates();
        service->LoadAdditional();
    }
    void SetUp() override {
        ControllerTest::SetUp();
        // The game scene's panel list, as the game flow loads it.
        auto panels = service->LoadPanelsAsync("Game", {});
        ASSERT_GE(RunUntilDone(panels), 0);
        std::string row = "0";
        for (int i = 1; i < 9; ++i) row += " 0";
        auto level = MakeLevel({ParseStage({row})}, {32},
                               {Const::BASE_COLORS[0], Const::BASE_COLORS[1], Const::BASE_COLORS[2]},
                               [](int, int y) { return y * 3 / 32; });
        level->CoinsReward = 10;
        levels[1] = levels[3] = level;
        Load();
        Core::ShowPanel(UI::UIPanelGame::Id);
    }
    template <class T>
    T* Panel(const char* id) const {
        return dynamic_cast<T*>(service->FindPanel(id));
    }
    // A touch at the middle of a panel's button.
    void Press(const char* panel, const std::string& button) {
        auto* rect = dynamic_cast<engine::RectTransform*>(Panel<UI::UIBasePanel>(panel)->FindButton(button)->transform());
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        engine::PointerEvents::Tap({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
    }
    void PressBooster(BoosterType type) { Press(UI::UIPanelGame::Id, UI::UIPanelGame::ButtonName(type)); }

    UI::UIService* service = nullptr;
    std::shared_ptr<CountingAds> ads;
};

}  // namespace

TEST_F(GamePanelsTest, ABoosterButtonIsLockedUntilItsLevelAndSpendsOnlyWhatWasUsed) {
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"Unlock at level 3"});

    DataShortcut::Level().SetLevel(2);
    Reset();
    EXPECT_EQ(Panel<UI::UIPanelGame>(UI::UIPanelGame::Id)->levelLabel()->GetText(), "Level 3");
    auto& boosters = DataShortcut::Booster();
    auto& currency = DataShortcut::Currency();
    // Nothing held, nothing to pay with: the shop, and the booster is not used.
    Tap(0, 0);
    Frames(1);
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(controller->ItemsCollected().size(), 1u);

    boosters.AddBooster(BoosterType::UNDO, 1, true);
    PressBooster(BoosterType::UNDO);
    EXPECT_TRUE(controller->ItemsCollected().empty());
    EXPECT_EQ(boosters.GetBooster(BoosterType::UNDO), 0);
    // Not used (nothing to undo): nothing paid.
    currency.AddCurrency(CurrencyType::Coin, 100, true);
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(currency.GetCurrency(CurrencyType::Coin), 100);
    Tap(0, 0);
    Frames(1);
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(currency.GetCurrency(CurrencyType::Coin), 0) << "paid with coins when none is held";
}

TEST_F(GamePanelsTest, TheOutOfSpacePopupSellsASlotOrLeadsToTheLosePopup) {
    Core::ShowPopup(UI::PopupOutOfSpace::Id);
    auto& currency = DataShortcut::Currency();
    currency.AddCurrency(CurrencyType::Coin, 200, true);
    Press(UI::PopupOutOfSpace::Id, "Buy");
    EXPECT_EQ(currency.GetCurrency(CurrencyType::Coin), 50);
    EXPECT_EQ(controller->SlotCount(), 8);
    EXPECT_FALSE(Panel<UI::PopupOutOfSpace>(UI::PopupOutOfSpace::Id)->pIsOpen());

    // Too poor: the popup closes for the shop and sells nothing.
    Core::ShowPopup(UI::PopupOutOfSpace::Id);
    Press(UI::PopupOutOfSpace::Id, "Buy");
    EXPECT_EQ(controller->SlotCount(), 8);
    EXPECT_FALSE(Panel<UI::PopupOutOfSpace>(UI::PopupOutOfSpace::Id)->pIsOpen());

    Core::ShowPopup(UI::PopupOutOfSpace::Id);
    Press(UI::PopupOutOfSpace::Id, "Close");
    EXPECT_FALSE(Panel<UI::PopupOutOfSpace>(UI::PopupOutOfSpace::Id)->pIsOpen());
    EXPECT_TRUE(Panel<UI::PopupLose>(UI::PopupLose::Id)->pIsOpen());
}

TEST_F(GamePanelsTest, TheLosePopupShowsTheFlowersAndRetriesTheLevel) {
    Core::Play();
    Tap(0, 0);
    Frames(1);
    Core::ShowPopup(UI::PopupLose::Id);
    auto* lose = Panel<UI::PopupLose>(UI::PopupLose::Id);
    EXPECT_EQ(lose->flowersLabel()->GetText(), "-1");
    // The popup takes every touch outside its buttons: the board is out of reach.
    Tap(0, 1);
    EXPECT_EQ(controller->GetTotalFlowers(), 1);
    Press(UI::PopupLose::Id, "Retry");
    EXPECT_EQ(State(), GameState::REPLAY);
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_FALSE(lose->pIsOpen());
}

TEST_F(GamePanelsTest, TheWinPanelCreditsTheLevelAndMovesOn) {
    Core::Play();
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    const int flowers = DataShortcut::HomeBuilding().Flower();
    Core::ShowPanel(UI::UIPanelWin::Id);
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::Coin), 10);
    EXPECT_EQ(DataShortcut::HomeBuilding().Flower(), flowers + 2);
    EXPECT_TRUE(Panel<UI::UIPanelWin>(UI::UIPanelWin::Id)->Picture());
    Press(UI::UIPanelWin::Id, "Claim");
    EXPECT_EQ(State(), GameState::NEXT);
    Press(UI::UIPanelWin::Id, "Claim");
    EXPECT_EQ(ads->interstitials, 1) << "claimed once";
}

TEST_F(GamePanelsTest, TheInGamePanelFadesOutOfTheWayOfTheBlower) {
    auto* panel = Panel<UI::UIPanelGame>(UI::UIPanelGame::Id);
    panel->FadeOut();
    Frames(FrameAt(0.5f));
    EXPECT_FLOAT_EQ(panel->pCanvasGroup()->Alpha(), 0.0f);
    DataShortcut::Level().SetLevel(2);
    DataShortcut::Booster().AddBooster(BoosterType::UNDO, 1, true);
    PressBooster(BoosterType::UNDO);
    EXPECT_TRUE(Toasts().empty()) << "the buttons take no touch while faded";
    panel->FadeIn();
    Frames(FrameAt(0.5f));
    EXPECT_FLOAT_EQ(panel->pCanvasGroup()->Alpha(), 1.0f);
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"No movement yet."});
}
