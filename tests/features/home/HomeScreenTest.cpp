#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "platform/loop/Console.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "support/EventRecorder.h"
#include "support/HomeWorld.h"
#include "ui/home/UIPanelHome.h"
#include "ui/navigation/UINavigationPages.h"
#include "ui/widgets/UICurrency.h"

using namespace testing_support;
using Kestro::UI::PanelState;
using Kestro::UI::UIPanelHome;
using namespace Kestro::UI::Navigation;

namespace {

class HomeScreenTest : public HomeWorld {
protected:
    void SetUp() override {
        HomeWorld::SetUp();
        log = std::make_shared<engine::CaptureSink>();
        engine::Console::AddSink(log);
    }
    void TearDown() override {
        engine::Console::RemoveSink(log);
        HomeWorld::TearDown();
    }
    UIPanelHome* Home() const { return Panel<UIPanelHome>("Home"); }
    std::string Label(const std::string& widget) const {
        auto* text = Home()->FindWidget<engine::Text>(widget);
        return text ? text->GetText() : "(none)";
    }
    std::shared_ptr<engine::CaptureSink> log;
};

TEST_F(HomeScreenTest, LabelsNameTheNextLevelAndTheLockedFeaturesAndLockedButtonsDoNothing) {
    LoadHome();
    struct Case {
        int level;
        const char* play;
        const char* target;
        bool opens;
    };
    for (const Case c : {Case{0, "Level 1", "Unlock Lv.10", false}, Case{8, "Level 9", "Unlock Lv.10", false},
                         Case{9, "Level 10", "Daily Target", true}}) {
        DataShortcut::Level().SetLevel(c.level);
        ShowHome();
        EXPECT_EQ(Label("levelText"), c.play);
        EXPECT_EQ(Label("textStatus"), "Lucky Spin");
        EXPECT_EQ(Label("textDailyTargetStatus"), c.target);
        Tap("Home", "luckyDailyTarget");
        Settle();
        EXPECT_EQ(Open("PopupDailyTarget"), c.opens) << c.level;
        ui->ClosePanel("PopupDailyTarget");
        ui->ClosePanel("Home");
        Settle();
    }
}

TEST_F(HomeScreenTest, TheButtonsOpenTheirScreensAndTheWheelIsAnnounced) {
    LoadHome();
    ShowHome();
    EXPECT_TRUE(Open("UICurrencyHome")) << "the bar comes with the screen";
    Recorder<Kestro::LuckyWheel::OnOpenLuckySpin> opened;
    Recorder<Kestro::LuckyWheel::OnLuckyWheelOpened> targets;
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case c : {Case{"luckySpinButton", "PopupLuckySpin"}, Case{"dailyGiftBtn", "DailyReward"},
                         Case{"buttonSetting", "Settings"}}) {
        Tap("Home", c.button);
        Settle();
        EXPECT_TRUE(Open(c.panel)) << c.button;
        ui->ClosePanel(c.panel);
        Settle();
    }
    ASSERT_EQ(opened.seen.size(), 1u);
    EXPECT_TRUE(opened.seen[0].State);
    ASSERT_EQ(targets.seen.size(), 1u);
    auto* bar = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel("UICurrencyHome"));
    auto* tickets = bar->FindWidget<Kestro::UI::UICurrency>("spinTicketCurrency");
    EXPECT_EQ(targets.seen[0].AttractorSpinTicket, tickets->CurrencyIconRectTransform());
    // The wheel closing moves nothing and fires nothing.
    Core::Event().Fire(Kestro::LuckyWheel::OnOpenLuckySpin{false});
    EXPECT_EQ(targets.seen.size(), 1u);

    Tap("Home", "battleButton");
    EXPECT_EQ(Core::State().CurrentState(), Kestro::Services::GameState::GAME);
}

TEST_F(HomeScreenTest, AButtonWhosePanelIsNotRegisteredSaysSoAndDoesNothingElse) {
    LoadHome("UI/Panels/Home", {});
    ShowHome();
    const auto before = Opened();
    for (const char* button : {"shopButton", "dailyGiftBtn", "buttonSetting", "luckySpinButton"}) {
        log->Clear();
        Recorder<Kestro::LuckyWheel::OnOpenLuckySpin> announced;
        Tap("Home", button);
        Settle();
        EXPECT_EQ(Opened(), before) << button;
        EXPECT_TRUE(log->Contains("is registered")) << button;
        EXPECT_TRUE(announced.seen.empty()) << button;
    }
}

TEST_F(HomeScreenTest, RewardsLandOnTheCountersAndBoostersOnThePlayButton) {
    LoadHome();
    ShowHome();
    UIPanelHome* home = Home();
    // Currencies land on the counters the player reads: the currency bar's, shown with the screen.
    auto* bar = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel("UICurrencyHome"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->pIsOpen());
    EXPECT_EQ(home->FindWidget("coinCurrency"), nullptr) << "the screen's own row would repeat the bar";
    ASSERT_NE(bar->FindWidget<Kestro::UI::UICurrency>("coinCurrency"), nullptr);
    EXPECT_EQ(home->GetRewardTarget(CurrencyType::Coin), bar->FindWidget<Kestro::UI::UICurrency>("coinCurrency"));
    EXPECT_EQ(home->GetRewardTarget(CurrencyType::SpinTicket),
              bar->FindWidget<Kestro::UI::UICurrency>("spinTicketCurrency"));
    EXPECT_EQ(home->GetRewardTarget(CurrencyType::Live), nullptr);
    auto* play = home->FindWidget("battleButton");
    EXPECT_EQ(home->GetRewardTarget(BoosterType::MAGNET), play->GetComponent<Kestro::UI::IRewardTarget>());
    EXPECT_NE(home->GetRewardTarget(BoosterType::UNDO), nullptr);
}

class PagerTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        LoadHome("UI/Panels/HomeNavigation");
        ShowHome();
        navigation = engine::SceneManager::FindObjectOfType<UINavigation>();
        ASSERT_NE(navigation, nullptr);
    }
    UINavigationPage* Page(const std::string& id) const { return dynamic_cast<UINavigationPage*>(ui->FindPanel(id)); }
    std::vector<PanelState> States() const {
        std::vector<PanelState> states;
        for (auto* page : navigation->_pages) states.push_back(page->pState());
        return states;
    }
    // A tab through the pointer path.
    void TapTab(int index) {
        engine::GameObject* tab = navigation->_navigationBar->_buttons[static_cast<std::size_t>(index)]->gameObject();
        engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(tab));
    }
    float SelectionX() const { return navigation->_navigationBar->_selectionRectTransform->AnchoredPosition().x; }

    UINavigation* navigation = nullptr;
};

TEST_F(PagerTest, TheMainPageTakesTheHomeIdAndTabsGlideToTheirPages) {
    ASSERT_NE(Page("Home"), nullptr) << "the main page answers to Home";
    EXPECT_EQ(navigation->CurrentIndex(), 1);
    EXPECT_EQ(States(), (std::vector<PanelState>{PanelState::Closed, PanelState::Opened, PanelState::Closed}));
    const float homeTab = SelectionX();

    TapTab(1);  // the page shown: nothing moves
    Settle();
    EXPECT_EQ(navigation->CurrentIndex(), 1);
    EXPECT_EQ(SelectionX(), homeTab);

    TapTab(2);
    StepFrames(2);
    EXPECT_EQ(States(), (std::vector<PanelState>{PanelState::Closed, PanelState::Closing, PanelState::Opening}));
    Settle();
    EXPECT_EQ(States(), (std::vector<PanelState>{PanelState::Closed, PanelState::Closed, PanelState::Opened}));
    EXPECT_GT(SelectionX(), homeTab);
    EXPECT_FLOAT_EQ(navigation->_scrollSnap->Content()->AnchoredPosition().x, -2.0f * PagerLayout::PageWidth);

    // The play button answers only on the centred main page.
    Core::ShowPanel("Home");
    Settle();
    auto* host = engine::SceneManager::FindObjectOfType<Kestro::UI::UIPanelHome_Navigation>();
    engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(host->FindWidget("_battleButton")));
    EXPECT_EQ(Core::State().CurrentState(), Kestro::Services::GameState::GAME);
}

TEST_F(PagerTest, ShowingTheShopWithACurrencyGlidesThereAndScrollsToThatSection) {
    auto args = Kestro::UI::PanelArgs::Default();
    args->AddData("currency", CurrencyType::Gem);
    auto* shop = dynamic_cast<UINavigationPage_Shop*>(Page("Shop"));
    ASSERT_NE(shop, nullptr);
    shop->_scrollRect->SetVerticalNormalizedPosition(1.0f);
    Core::ShowPanel("Shop", args);
    StepFrames(2);
    EXPECT_EQ(navigation->CurrentIndex(), 0);
    EXPECT_EQ(shop->pState(), PanelState::Opening) << "not yet centred";
    Settle();
    StepFrames(60);
    EXPECT_EQ(shop->pState(), PanelState::Opened);
    EXPECT_LT(shop->_scrollRect->VerticalNormalizedPosition(), 0.9f) << "scrolled down to the gems";
}

TEST_F(PagerTest, NavigatingToThePageShownRefocusesItAndStrayTabIndexesChangeNothing) {
    UINavigationPage* main = Page("Home");
    navigation->Navigate("Home", false);
    EXPECT_EQ(main->pState(), PanelState::Opening) << "after-focus, then lost focus and focus again";
    Settle();
    EXPECT_EQ(main->pState(), PanelState::Opened);
    const float before = SelectionX();
    navigation->_navigationBar->SelectTab(-1);
    navigation->_navigationBar->SelectTab(3);
    Settle();
    EXPECT_EQ(SelectionX(), before);
}

}  // namespace
