/*
 * Exercises the home screen through simulated taps, first as a panel of its own and then as the
 * main page of a three-page pager, with the shop at index 0 and the home at index 1.
 * HomeScreenTest loads the world and captures the console, PagerTest adds the pager, and
 * PagerShopTest opens the shop page at its gem section. Taps start glides and openings that take
 * frames, so the tests step a few frames to see a state in between and call Settle before they
 * check the end state. The log sink is shared by the tests that expect a refusal to be reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/shop/UIPanelShop.h"
#include "features/shop/UIShopItem.h"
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

// Adds a console sink to HomeWorld, so that a test can check what was logged as well as what
// opened. The sink is held by a shared pointer because TearDown must take the very same one off
// the console again.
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
    // A missing widget reads as "(none)", which fails the comparison with a readable message. The
    // home panel itself must exist, as its pointer is not checked.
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
    // The labels count from the next level, one above the stored one: stored 8 shows "Level 9" and
    // the target is still locked, stored 9 shows "Level 10" and the lock for level 10 is gone.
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
        // Home is closed after each row so that the next ShowHome opens it afresh with the new
        // level; the popup is closed first, whether or not it opened.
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
    // All three buttons were tapped and their panels closed by now, so a count of one shows that
    // neither the other two buttons nor closing the wheel's panel sent this event.
    ASSERT_EQ(opened.seen.size(), 1u);
    EXPECT_TRUE(opened.seen[0].State);
    ASSERT_EQ(targets.seen.size(), 1u);
    auto* bar = dynamic_cast<Kestro::UI::UIBasePanel*>(ui->FindPanel("UICurrencyHome"));
    auto* tickets = bar->FindWidget<Kestro::UI::UICurrency>("spinTicketCurrency");
    // The announcement carries the ticket icon of the currency bar, so tickets won at the wheel
    // have a place on the visible counter to fly to.
    EXPECT_EQ(targets.seen[0].AttractorSpinTicket, tickets->CurrencyIconRectTransform());
    // The wheel closing moves nothing and fires nothing.
    Core::Event().Fire(Kestro::LuckyWheel::OnOpenLuckySpin{false});
    EXPECT_EQ(targets.seen.size(), 1u);

    Tap("Home", "battleButton");
    EXPECT_EQ(Core::State().CurrentState(), Kestro::Services::GameState::GAME);
}

TEST_F(HomeScreenTest, AButtonWhosePanelIsNotRegisteredSaysSoAndDoesNothingElse) {
    // The empty list leaves the home without the panels its buttons ask for, which is what makes
    // each tap below fail.
    LoadHome("UI/Panels/Home", {});
    ShowHome();
    const auto before = Opened();
    for (const char* button : {"shopButton", "dailyGiftBtn", "buttonSetting", "luckySpinButton"}) {
        log->Clear();
        // A new recorder for each button, and a cleared log, keep one button's result from passing
        // for another's. The wheel button matters most here: it must not announce a wheel that did
        // not open.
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
    // There is no landing place for lives here, so a caller has to expect a null target.
    EXPECT_EQ(home->GetRewardTarget(CurrencyType::Live), nullptr);
    auto* play = home->FindWidget("battleButton");
    EXPECT_EQ(home->GetRewardTarget(BoosterType::MAGNET), play->GetComponent<Kestro::UI::IRewardTarget>());
    EXPECT_NE(home->GetRewardTarget(BoosterType::UNDO), nullptr);
}

// Loads the home as a pager instead of a single panel. The tests reach into the pager's own fields
// for its pages, tab buttons and scroll content, so they depend on the order of the pages.
class PagerTest : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        // The shop page's tiles are the shop's own.
        Kestro::Shop::UI::RegisterShopTemplates();
        LoadHome("UI/Panels/HomeNavigation");
        ShowHome();
        navigation = engine::SceneManager::FindObjectOfType<UINavigation>();
        ASSERT_NE(navigation, nullptr);
    }
    // Null when the id is unknown or when the panel found is not a pager page.
    UINavigationPage* Page(const std::string& id) const { return dynamic_cast<UINavigationPage*>(ui->FindPanel(id)); }
    std::vector<PanelState> States() const {
        std::vector<PanelState> states;
        for (auto* page : navigation->_pages) states.push_back(page->pState());
        return states;
    }
    // A tab through the pointer path.
    void TapTab(int index) {
        // The index must name an existing button: a negative one would turn into a huge position
        // in the cast.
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
    // Two frames are enough to start the glide but not to end it, so the page left and the page
    // entered are both caught half-way.
    StepFrames(2);
    EXPECT_EQ(States(), (std::vector<PanelState>{PanelState::Closed, PanelState::Closing, PanelState::Opening}));
    Settle();
    EXPECT_EQ(States(), (std::vector<PanelState>{PanelState::Closed, PanelState::Closed, PanelState::Opened}));
    EXPECT_GT(SelectionX(), homeTab);
    // Content moves left by one page width per index, so page 2 rests at minus two widths.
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
    // 1.0 is the top of the list. Starting there makes a position below 0.9 at the end proof that
    // the page itself scrolled down.
    shop->_scrollRect->SetVerticalNormalizedPosition(1.0f);
    Core::ShowPanel("Shop", args);
    StepFrames(2);
    // The index changes as soon as the glide starts, while the page counts as Opened only once it
    // is centred. Code that needs the page in place must go by the state, not the index.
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
    // -1 and 3 lie just outside the valid tabs 0 to 2, one on each side.
    navigation->_navigationBar->SelectTab(-1);
    navigation->_navigationBar->SelectTab(3);
    Settle();
    EXPECT_EQ(SelectionX(), before);
    EXPECT_TRUE(log->Contains("No tab -1; the selection stays"));
    EXPECT_TRUE(log->Contains("No tab 3; the selection stays"));

    // A page id the pager does not hold is a caller's mistake: logged, and the pager stays.
    navigation->Navigate("Nowhere", false);
    Settle();
    EXPECT_TRUE(log->Contains("No page Nowhere; the pager stays"));
    EXPECT_EQ(navigation->CurrentIndex(), 1);
    EXPECT_EQ(main->pState(), PanelState::Opened);
}

class PagerShopTest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        shop = dynamic_cast<UINavigationPage_Shop*>(Page("Shop"));
        ASSERT_NE(shop, nullptr);
        auto args = Kestro::UI::PanelArgs::Default();
        args->AddData("currency", CurrencyType::Gem);
        // Buy taps at a position on the screen, so the glide and then the scroll to the gems must
        // be over before a test begins.
        Core::ShowPanel("Shop", args);
        Settle();
        StepFrames(60);
    }
    // The tile of that product, and its buy button tapped through the pointer path.
    Kestro::Shop::UI::UIShopItem* Tile(const std::string& productId) const {
        // Inactive tiles are passed over, so a tile found here is one that is showing. Null means
        // that no such tile carries the product.
        for (engine::GameObject* tile : shop->Tiles()) {
            auto* item = tile->GetComponent<Kestro::Shop::UI::UIShopItem>();
            if (item && tile->ActiveInHierarchy() && item->Data().productId == productId) return item;
        }
        return nullptr;
    }
    // The assertion leaves only this method, so after a missing tile the calling test goes on to
    // its own checks.
    void Buy(const std::string& productId) {
        auto* tile = Tile(productId);
        ASSERT_NE(tile, nullptr) << productId;
        engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(tile->_buyButton->gameObject()));
        StepFrames(120);
    }
    static int Amount(CurrencyType type) { return DataShortcut::Currency().GetCurrency(type); }
    // Keeps the order of Tiles() and picks by parent, so it checks both the section and the
    // sequence. Unlike Tile, it counts inactive tiles too, which would reveal a leftover second
    // set.
    std::vector<std::string> Listed(engine::RectTransform* section) const {
        std::vector<std::string> ids;
        for (engine::GameObject* tile : shop->Tiles())
            if (tile->transform()->Parent() == section)
                ids.push_back(tile->GetComponent<Kestro::Shop::UI::UIShopItem>()->Data().productId);
        return ids;
    }

    UINavigationPage_Shop* shop = nullptr;
};

TEST_F(PagerShopTest, TheShopPageListsTheCataloguesGemAndCoinOffersInRowsOfTiles) {
    const auto& catalogue = Core::Definition().Shop();
    std::vector<std::string> gems, coins;
    for (const auto& offer : catalogue.gemPacks) gems.push_back(offer.productId);
    for (const auto& offer : catalogue.goldPacks) coins.push_back(offer.productId);
    EXPECT_EQ(Listed(shop->_gemContainer), gems);
    EXPECT_EQ(Listed(shop->_coinContainer), coins);
    // Three tiles to a row, rounded up: 3 tiles give (3 + 2) / 3 = 1 row, 4 give 6 / 3 = 2. Two
    // rows are then two cell heights and one spacing high, as the gap falls only between rows.
    const auto rows = [](std::size_t n) { return static_cast<float>((n + 2) / 3); };
    EXPECT_FLOAT_EQ(shop->_gemContainer->SizeDelta().y,
                    UINavigationPage_Shop::CellHeight * rows(gems.size()) +
                        UINavigationPage_Shop::Spacing * (rows(gems.size()) - 1.0f));

    // The host shown again sets the page up again: the same tiles, not a second set.
    const std::size_t tiles = shop->Tiles().size();
    shop->SetupItems();
    EXPECT_EQ(shop->Tiles().size(), tiles);
    EXPECT_EQ(Listed(shop->_coinContainer), coins);
}

TEST_F(PagerShopTest, OffersAreBoughtByTheShopsRulesAndNeverChargedWithoutAGrant) {
    struct Case {
        const char* product;
        int coins;
        bool video;
        int coinsAfter;
        int gemsAfter;
    };
    // gems_chest: 5000 coins for 60 gems (not in the catalogue's map, so its own rewards);
    // gems_video: 5 gems for a video; coins_medium is priced in gems, which the shop does not take.
    const Case cases[] = {
        {"gems_chest", 5000, false, 0, 60}, {"gems_chest", 4999, false, 4999, 0}, {"gems_video", 0, true, 0, 5},
        {"coins_video", 0, true, 250, 0},   {"coins_medium", 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        // Both balances are written afresh for each row, so no purchase pays for the next one.
        DataShortcut::Currency().SetCurrency(CurrencyType::Coin, c.coins);
        DataShortcut::Currency().SetCurrency(CurrencyType::Gem, 0);
        Buy(c.product);
        if (c.video) {
            ads->Finish(true);
            StepFrames(120);
        }
        EXPECT_EQ(Amount(CurrencyType::Coin), c.coinsAfter);
        EXPECT_EQ(Amount(CurrencyType::Gem), c.gemsAfter);
        // True only for the row with 4999 coins, which are left untouched. A row that starts with
        // 0 coins does not count, so coins_medium is expected to be refused without the popup.
        const bool tooFew = c.coins > 0 && c.coinsAfter == c.coins;
        EXPECT_EQ(Open("PopupNotEnoughCoin"), tooFew) << "too few coins ask for more";
        if (tooFew) {
            Core::ClosePanel("PopupNotEnoughCoin");
            Settle();
        }
    }
    // One tap buys once, after the page was set up again.
    shop->SetupItems();
    // Enough for two chests on purpose: a tap handled twice would leave 0 coins and 120 gems
    // instead of 5000 and 60.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 10000);
    DataShortcut::Currency().SetCurrency(CurrencyType::Gem, 0);
    Buy("gems_chest");
    EXPECT_EQ(Amount(CurrencyType::Coin), 5000);
    EXPECT_EQ(Amount(CurrencyType::Gem), 60);
}

}  // namespace
