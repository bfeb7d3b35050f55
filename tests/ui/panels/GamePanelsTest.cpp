// The game scene's screens over the real level controller and the real screen manager, touched
// through the pointer path at the centre of their widgets.
#include "ui/panels/GamePanels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "framework/definitions/DefinitionService.h"
#include "framework/neighbours/NativeScreen.h"
#include "gameplay/levels/Const.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/loop/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "support/ControllerWorld.h"
#include "support/VideoAds.h"
#include "ui/panels/CommonPanels.h"
#include "ui/panels/LevelEndPanels.h"
#include "ui/panels/OfferPopups.h"
#include "ui/panels/SettingsPopups.h"
#include "ui/services/UIService.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/UICurrency.h"

using namespace testing_support;
using Main::Scripts::Definitions::Const;
namespace UI = Kestro::UI;

namespace {

// Puts the real screen service and a steerable ad service behind the level controller. The helpers
// find panels by id, press widgets by screen position and let enough time pass for shows and hides
// to end.
class GamePanelsTest : public ControllerTest {
protected:
    // RegisterService hands back the interface, so the cast recovers the concrete service whose
    // FindPanel, Close and LoadPanelsAsync the tests need. The ad service is kept in ads as well,
    // so that a test can load a video, finish it and count the calls.
    void RegisterUI() override {
        using namespace Kestro::Services;
        service = dynamic_cast<UI::UIService*>(&ServiceContainer::RegisterService<UI::IUIService, UI::UIService>());
        ads = std::make_shared<VideoAds>();
        ads->loaded = false;  // until a test loads one
        ServiceContainer::RegisterServiceInstance<IAdService, VideoAds>(ads);
        UI::RegisterPanelTemplates();
        service->LoadAdditional();
    }
    // The development flag and the current native screen are static and outlive a test, so both
    // are set to a known value. Levels must be filled in before Load, and the panels loaded before
    // the game screen is shown.
    void SetUp() override {
        ControllerTest::SetUp();
        engine::Application::SetDevelopment(false);
        Kestro::Ads::NativeScreen::SetCurrentScreen(Kestro::Ads::NativeScreenTypes::NORMAL);
        // The game scene's panel list, as the game flow loads it.
        auto panels = service->LoadPanelsAsync("Game", {});
        // A negative result stops the set-up here, before a panel is used.
        ASSERT_GE(RunUntilDone(panels), 0);
        std::string row = "0";
        for (int i = 1; i < 9; ++i) row += " 0";
        auto level = BandedLevel({row}, 3);
        // The win test expects exactly these 10 coins.
        level->CoinsReward = 10;
        // All ten numbers share one level object. A test that wants a different level has to copy
        // it or put a new one in its place, or it changes the other nine too.
        for (int n = 1; n <= 10; ++n) levels[n] = level;
        Load();
        Core::ShowPanel(UI::UIPanelGame::Id);
        Seconds(0.6f);
    }
    // Some tests switch development on; it is reset here so the next fixture does not inherit it.
    void TearDown() override {
        engine::Application::SetDevelopment(false);
        ControllerTest::TearDown();
    }
    template <class T = UI::UIBasePanel>
    T* Panel(const char* id) const {
        // The cast gives null when the panel is of another type, so a wrong id shows up as null
        // and not as a misread object.
        return dynamic_cast<T*>(service->FindPanel(id));
    }
    UI::UIPanelGame* Game() const { return Panel<UI::UIPanelGame>(UI::UIPanelGame::Id); }
    // Also false for a panel the service does not have, so an expected "not open" does not prove
    // that the id exists.
    bool Open(const char* id) const { return Panel(id) && Panel(id)->pIsOpen(); }
    // A touch at the middle of a panel's widget.
    void Press(const char* panel, const std::string& widget) {
        // The panel itself must exist. A missing widget fails the test but leaves only this
        // helper, so the caller carries on with its next line.
        engine::GameObject* found = Panel(panel)->FindWidget(widget);
        ASSERT_NE(found, nullptr) << panel << " " << widget;
        engine::PointerEvents::Tap(UI::WidgetScreenCentre(found));
    }
    void PressBooster(BoosterType type) { Press(UI::UIPanelGame::Id, UI::UIPanelGame::ButtonName(type)); }
    // Opens a popup as the game does and lets its show end.
    void Popup(const char* id, std::shared_ptr<UI::PanelArgs> args = nullptr) {
        Core::ShowPopup(id, std::move(args));
        // Longer than the shared popup show of 0.3 s, so the popup has begun to listen to its
        // buttons.
        Seconds(0.6f);
    }
    // The level at this index, started as the flows start one.
    void PlayLevel(int index) {
        // The index counts from 0 while the screen counts from 1: PlayLevel(2) shows "Level 3".
        // The index has to be set before Reset, which starts the level it finds there.
        DataShortcut::Level().SetLevel(index);
        Reset();
        Core::Play();
        Seconds(0.6f);
    }
    std::string Shown(const char* panel, const std::string& widget) const {
        auto* label = Panel(panel)->FindWidget<engine::Text>(widget);
        // A label that cannot be found gives a text of its own, so it cannot be mistaken for an
        // empty one.
        return label ? label->GetText() : "<hidden>";
    }
    int Coins() const { return DataShortcut::Currency().GetCurrency(CurrencyType::Coin); }
    // The event names in the order they were sent, over the whole test unless the list is cleared
    // in between.
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->events) names.push_back(e.name);
        return names;
    }

    UI::UIService* service = nullptr;
    std::shared_ptr<VideoAds> ads;
};

}  // namespace

// ---- The in-game screen and its booster buttons ----

TEST_F(GamePanelsTest, TheScreenShowsTheLevelAndEachBoosterLockedOrWithItsCountOrPrice) {
    EXPECT_EQ(Shown(UI::UIPanelGame::Id, "m_LblLevel"), "Level 1");
    // Level 1: every booster still locked, each naming its level.
    auto* undo = Game()->m_BoosterUndo;
    // Set-up leaves the first level running, and Undo unlocks only at level 3.
    EXPECT_TRUE(undo->IsLocked());
    EXPECT_EQ(undo->m_LabelLevelUnlock->GetText(), "Level 3");
    EXPECT_EQ(Game()->m_BoosterMagnet->m_LabelLevelUnlock->GetText(), "Level 10");

    DataShortcut::Booster().AddBooster(BoosterType::UNDO, 2, true);
    // Marks the Undo introduction as seen. Otherwise its popup would open at level 3 and lie over
    // the buttons under test.
    DataShortcut::Tutorial().Save(TutorialData::TutorialStep::GUIDE_UNDO);
    PlayLevel(2);
    EXPECT_EQ(Shown(UI::UIPanelGame::Id, "m_LblLevel"), "Level 3");
    EXPECT_FALSE(undo->IsLocked());
    EXPECT_TRUE(undo->_panelQuantity->ActiveSelf());
    EXPECT_FALSE(undo->_panelPrice->ActiveSelf());
    EXPECT_EQ(undo->_labelQuantity->GetText(), "2");
    EXPECT_TRUE(Game()->m_BoosterMoreSlot->IsLocked());

    // Instant changes show at once; a reward's count waits for its fly-in.
    DataShortcut::Booster().AddBooster(BoosterType::UNDO, -2, true);
    // With the count back at 0 the button swaps its quantity for the price of one booster.
    EXPECT_TRUE(undo->_panelPrice->ActiveSelf());
    EXPECT_EQ(undo->_labelPrice->GetText(), "100");
    DataShortcut::Booster().AddBooster(BoosterType::UNDO, 1, false);
    // The third argument false stores the booster but leaves the button at 0, until
    // OnRewardReachedTarget adds the one that has arrived.
    EXPECT_EQ(undo->CurrentQuantity(), 0);
    undo->OnRewardReachedTarget(1);
    EXPECT_EQ(undo->_labelQuantity->GetText(), "1");
}

TEST_F(GamePanelsTest, EachBoosterButtonShowsItsOwnBoostersPicture) {
    // The picture the definition names, which the wheel, the rewards and the shop show too.
    std::set<std::string> shown;
    for (BoosterType type : {BoosterType::UNDO, BoosterType::MORE_SLOTS, BoosterType::SHUFFLE, BoosterType::MAGNET}) {
        const auto* definition = Core::Definition().Booster().GetDefinition(type);
        ASSERT_NE(definition, nullptr);
        engine::Transform* icon = Game()->Booster(type)->m_PanelActivated->Find("Icon");
        ASSERT_NE(icon, nullptr);
        const auto* image = icon->gameObject()->GetComponent<engine::Image>();
        ASSERT_TRUE(image != nullptr && image->GetSprite() != nullptr);
        EXPECT_EQ(image->GetSprite()->name, definition->icon) << EnumName(type);
        shown.insert(image->GetSprite()->name);
    }
    // Four different names show that no two definitions share a picture, which the comparison with
    // the definition alone would let through.
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(GamePanelsTest, ABoosterIsPaidFromTheCountOrTheCoinsOnlyWhenTheControllerCarriesItOut) {
    // One press of Undo with what was held before and what must be left after. The level is an
    // index, and trayAfter tells whether the undo took place: it puts the tapped flower back, so
    // the tray goes from 1 to 0.
    struct Case {
        const char* what;
        int level, held, coins;
        bool flowerFirst;
        std::string toast;
        int heldAfter, coinsAfter;
        size_t trayAfter;
    };
    // One Undo costs 100 coins, so 99 and 100 stand on either side of the price. In the last row
    // no flower was tapped: the controller refuses, and the held booster must not be spent.
    const Case cases[] = {
        {"locked", 0, 1, 500, true, "Unlock at level 3", 1, 500, 1},
        {"none held and too few coins: the shop", 2, 0, 99, true, "", 0, 99, 1},
        {"none held and enough coins: the price", 2, 0, 100, true, "", 0, 0, 0},
        {"held: one of them", 2, 2, 500, true, "", 1, 500, 0},
        {"refused: nothing to undo", 2, 1, 500, false, "No movement yet.", 1, 500, 0},
    };
    DataShortcut::Tutorial().Save(TutorialData::TutorialStep::GUIDE_UNDO);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayLevel(c.level);
        auto& boosters = DataShortcut::Booster();
        // AddBooster takes a difference, not a total. After the first case 1 is held and the
        // second wants 0, so -1 is added.
        boosters.AddBooster(BoosterType::UNDO, c.held - boosters.GetBooster(BoosterType::UNDO), true);
        DataShortcut::Currency().SetCurrency(CurrencyType::Coin, c.coins);
        if (c.flowerFirst) {
            Tap(0, 0);
            // The tap needs a frame to put the flower in the tray before the undo is pressed.
            Frames(1);
        }
        PressBooster(BoosterType::UNDO);
        EXPECT_EQ(Toasts(), c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        EXPECT_EQ(boosters.GetBooster(BoosterType::UNDO), c.heldAfter);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(controller->ItemsCollected().size(), c.trayAfter);
        // Lets this case's toast go, since the next case compares the whole list.
        Seconds(3.0f);
    }
}

TEST_F(GamePanelsTest, TheStageHintShowsOnlyForAStageWithOneAndTheHardFrameStaysForAHardLevel) {
    auto* game = Game();
    EXPECT_FALSE(game->ShowTutorial());
    EXPECT_FALSE(game->m_PanelTutorial->gameObject()->ActiveSelf());

    // The levels share one object, so the hint goes into a copy; written to levels[1] itself it
    // would appear in the plain levels too, including the one used at the end.
    auto hinted = std::make_shared<LevelMap>(*levels[1]);
    hinted->Stages[0].Tutorial = "Tap a flower";
    hinted->IsHard = true;
    levels[2] = hinted;
    // Index 1 is level number 2, the one just replaced.
    DataShortcut::Level().SetLevel(1);
    Reset();
    EXPECT_TRUE(game->m_PanelTutorial->gameObject()->ActiveSelf());
    EXPECT_EQ(game->m_LabelTutorial->GetText(), "Tap a flower");
    EXPECT_TRUE(engine::TweenRunner::IsTweening(game->m_LabelTutorial->transform())) << "the hint pulses";
    EXPECT_TRUE(game->m_FrameDifficult->ActiveSelf());
    EXPECT_TRUE(game->m_WarningHardLevel->gameObject()->ActiveSelf());
    Seconds(3.0f);
    EXPECT_FALSE(game->m_WarningHardLevel->gameObject()->ActiveSelf()) << "the warning fades and hides";
    EXPECT_TRUE(game->m_FrameDifficult->ActiveSelf()) << "the frame stays for the whole level";

    // Going back to a plain level must clear both marks, as the screen stays open from one level
    // to the next.
    DataShortcut::Level().SetLevel(0);
    Reset();
    EXPECT_FALSE(game->m_FrameDifficult->ActiveSelf());
    EXPECT_FALSE(game->m_PanelTutorial->gameObject()->ActiveSelf());
}

TEST_F(GamePanelsTest, NamesItsCoinCounterAndBoosterButtonsAsRewardTargets) {
    auto* game = Game();
    EXPECT_EQ(game->GetRewardTarget(CurrencyType::Coin), game->m_PanelCoin);
    // Only coins have a counter on this screen. For the other currencies and for skins the answer
    // is null, which a caller has to expect.
    for (CurrencyType other : {CurrencyType::Gem, CurrencyType::SpinTicket, CurrencyType::Live})
        EXPECT_EQ(game->GetRewardTarget(other), nullptr);
    for (BoosterType type : AllBoosterTypes) {
        EXPECT_EQ(game->GetRewardTarget(type), game->Booster(type));
        EXPECT_EQ(game->Booster(type)->GetRewardTargetTransform(), game->Booster(type)->transform());
    }
    EXPECT_EQ(game->GetRewardTarget(SkinType::NUT), nullptr);

    // A counter set at once counts on from there, not from what it showed before.
    game->m_PanelCoin->UpdateQuantity(40, true);
    game->m_PanelCoin->UpdateQuantity(60, false);
    Seconds(0.5f);
    // After half a second the count must lie from 40 to 59. Less than 40 would mean it started
    // from an older number, and 60 that it jumped or had already finished.
    EXPECT_GE(game->m_PanelCoin->CurrentQuantity(), 40);
    EXPECT_LT(game->m_PanelCoin->CurrentQuantity(), 60);
}

TEST_F(GamePanelsTest, TheScreenTakesNoTouchWhileFadedOutOfTheBlowersWay) {
    DataShortcut::Tutorial().Save(TutorialData::TutorialStep::GUIDE_UNDO);
    PlayLevel(2);
    auto* panel = Game();
    panel->FadeOut();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(panel->pCanvasGroup()->Alpha(), 0.0f);
    // With an Undo in hand and no move made, a press that got through would raise the toast "No
    // movement yet.". That makes an empty list proof that the touch was blocked.
    DataShortcut::Booster().AddBooster(BoosterType::UNDO, 1, true);
    PressBooster(BoosterType::UNDO);
    EXPECT_TRUE(Toasts().empty()) << "the buttons take no touch while faded";
    panel->FadeIn();
    // Halfway through the fade back the buttons are partly visible but must still take no touch.
    // The 0.3 s after it carries the fade past its end.
    Seconds(0.25f);
    PressBooster(BoosterType::UNDO);
    EXPECT_TRUE(Toasts().empty()) << "nor until the fade back has ended";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(panel->pCanvasGroup()->Alpha(), 1.0f);
    PressBooster(BoosterType::UNDO);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"No movement yet."});
}

TEST_F(GamePanelsTest, ThePauseButtonPausesAndClosingReturnsToPlay) {
    Core::Play();
    Press(UI::UIPanelGame::Id, "m_BtnSetting");
    Seconds(0.6f);
    ASSERT_TRUE(Open(UI::UIPopupPause::Id));
    EXPECT_EQ(State(), GameState::PLAYING) << "pausing changes no state";
    Press(UI::UIPopupPause::Id, "m_BtnClose");
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupPause::Id));
    // A paused game keeps the state PLAYING, so only a flower that really lands in the tray shows
    // that the board listens again.
    Tap(0, 0);
    Frames(1);
    EXPECT_EQ(controller->ItemsCollected().size(), 1u) << "the board takes touches again";
}

// ---- Level end ----

TEST_F(GamePanelsTest, TheOutOfSpacePopupSellsASlotAtItsPriceOrLeadsToTheLosePopup) {
    // Exactly the price: bought, nothing left.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 150);
    Popup(UI::UIPopupOutOfSpace::Id);
    EXPECT_EQ(Shown(UI::UIPopupOutOfSpace::Id, "m_LblCoin"), "150");
    // This button sells for coins as well: no video is loaded, yet 150 coins go and the tray gains
    // a slot. Both are checked before time passes, so the sale happens within the press.
    Press(UI::UIPopupOutOfSpace::Id, "m_BtnAds");
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(controller->SlotCount(), 8);
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupOutOfSpace::Id));

    // Too poor: the popup closes for the shop, which is asked to bring it back.
    Popup(UI::UIPopupOutOfSpace::Id);
    // The first part left 0 coins, so the slot count must stay at 8.
    Press(UI::UIPopupOutOfSpace::Id, "m_BtnCoin");
    EXPECT_EQ(controller->SlotCount(), 8);
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupOutOfSpace::Id));

    // Closed: the lose popup follows once this one has gone.
    Popup(UI::UIPopupOutOfSpace::Id);
    Press(UI::UIPopupOutOfSpace::Id, "m_BtnClose");
    // This wait holds the 0.2 s hide and the 0.3 s show of the lose popup that starts after it.
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupOutOfSpace::Id));
    EXPECT_TRUE(Open(UI::UIPopupLose::Id));
}

TEST_F(GamePanelsTest, AFullTrayOffersASlotBelowFourteenSlotsAndTheLosePopupAtFourteen) {
    // Three flowers of each of eight colours: taking two of each makes no triple.
    std::vector<engine::Color> palette;
    for (size_t k = 0; k < 8; ++k) palette.push_back(Const::BASE_COLORS[k]);
    // Six rows of four flowers make 24, three for each of the eight colours. The picture is cut
    // into bands of four rows: y = 0 to 3 gives colour 0, y = 28 to 31 gives 28 * 8 / 32 = 7.
    levels[1] = MakeLevel({ParseStage(std::vector<std::string>(6, "0 . 0 . 0 . 0"))}, {32}, palette,
                          [](int, int y) { return std::min(y * 8 / 32, 7); });
    struct Case {
        int slots;
        const char* shown;
        const char* notShown;
    };
    for (const Case& c : {Case{GameController::BaseSlots, UI::UIPopupOutOfSpace::Id, UI::UIPopupLose::Id},
                          Case{GameController::MaxSlots, UI::UIPopupLose::Id, UI::UIPopupOutOfSpace::Id}}) {
        SCOPED_TRACE(c.shown);
        PlayLevel(0);
        while (controller->SlotCount() < c.slots) ASSERT_TRUE(controller->BoosterMoreSlots());
        // Groups the flowers on the board by colour, leaving out empty cells and cells without an
        // item.
        std::map<int, std::vector<board::GridItem*>> byColour;
        for (board::GridItem* cell : controller->gridController()->gridMap().Cells())
            if (cell && cell->itemListener()) byColour[cell->itemListener()->handler()->colorID()].push_back(cell);
        ASSERT_EQ(byColour.size(), 8u);
        std::vector<board::GridItem*> plan;
        // Takes one flower of each colour and then a second of each. The 16 taps contain no three
        // alike, so none leave the tray as a triple, and 16 is enough to fill even 14 slots.
        for (size_t round = 0; round < 2; ++round)
            for (auto& [colour, cells] : byColour) {
                ASSERT_GE(cells.size(), 2u);
                plan.push_back(cells[round]);
            }
        // Cut to exactly the number of slots, so that the last tap is the one that fills the tray.
        plan.resize(static_cast<size_t>(c.slots));
        for (board::GridItem* cell : plan) {
            // Checked before each tap, which catches a popup that opens one flower too early.
            EXPECT_FALSE(Open(c.shown)) << "not before the tray is full";
            TapCell(cell);
            Frames(1);
        }
        Seconds(0.6f);
        EXPECT_TRUE(Open(c.shown));
        EXPECT_FALSE(Open(c.notShown));
        // Closes the popup so the second case begins with a free board.
        Core::ClosePanel(c.shown);
        Seconds(0.6f);
    }
}

TEST_F(GamePanelsTest, ASlotTheControllerRefusesCostsNothingAndTheLosePopupFollows) {
    while (controller->SlotCount() < GameController::MaxSlots) ASSERT_TRUE(controller->BoosterMoreSlots());
    // More than the 150 a slot costs, so the refusal can only come from the tray being at its
    // maximum.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 1000);
    Popup(UI::UIPopupOutOfSpace::Id);
    Press(UI::UIPopupOutOfSpace::Id, "m_BtnCoin");
    EXPECT_EQ(Coins(), 1000);
    Seconds(0.6f);
    EXPECT_TRUE(Open(UI::UIPopupLose::Id));
}

TEST_F(GamePanelsTest, BothButtonsOfTheLosePopupRetryTheLevelWithOneInterstitial) {
    for (const char* button : {"m_BtnRetry", "m_BtnClose"}) {
        SCOPED_TRACE(button);
        PlayLevel(0);
        // One flower in the tray gives the popup something to lose: the label shows the collected
        // count as a negative number.
        Tap(0, 0);
        Frames(1);
        Popup(UI::UIPopupLose::Id);
        EXPECT_EQ(Shown(UI::UIPopupLose::Id, "m_LblFlower"), "-1");
        // The popup takes every touch outside its buttons: the board is out of reach.
        Tap(0, 1);
        EXPECT_EQ(controller->GetTotalFlowers(), 1);
        // The count of interstitials runs on over both rounds, so each round compares with its own
        // starting value.
        const int before = ads->interstitials;
        Press(UI::UIPopupLose::Id, button);
        // The retry starts within the press; only the popup's hide takes time.
        EXPECT_EQ(State(), GameState::REPLAY);
        EXPECT_EQ(ads->interstitials, before + 1);
        Seconds(0.6f);
        EXPECT_FALSE(Open(UI::UIPopupLose::Id));
    }
}

TEST_F(GamePanelsTest, TheWinPanelShowsThePictureCreditsTheLevelOnceAndMovesOn) {
    Core::Play();
    Tap(0, 0);
    Frames(1);
    Tap(0, 1);
    Frames(1);
    // Flowers may already be in stock, so the two collected ones are checked as a difference.
    const int flowers = DataShortcut::HomeBuilding().Flower();
    Core::ShowPanel(UI::UIPanelWin::Id);
    // Credited as it opens: the counter behind jumps at once.
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(DataShortcut::HomeBuilding().Flower(), flowers + 2);
    auto* win = Panel<UI::UIPanelWin>(UI::UIPanelWin::Id);
    EXPECT_EQ(win->m_LblCoin->GetText(), "10");
    EXPECT_EQ(win->m_LblFlower->GetText(), "2");
    ASSERT_TRUE(win->Picture());
    EXPECT_FLOAT_EQ(win->_pictureImage->GetColor().a, 0.0f) << "the picture starts invisible";
    Seconds(1.6f);
    // The picture has come in and settled.
    EXPECT_FLOAT_EQ(win->_pictureImage->GetColor().a, 1.0f);
    EXPECT_NEAR(win->_pictureRectTransform->AnchoredPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(win->_pictureRectTransform->SizeDelta().x, 490.0f, 1e-3f);
    EXPECT_NEAR(win->_pictureRectTransform->LocalEulerAngles().z, 0.0f, 1e-3f);

    // No video is loaded here, so the button leads to the message popup, and the win panel stays
    // open for the claim.
    Press(UI::UIPanelWin::Id, "_btnWatchAd");
    Seconds(0.6f);
    EXPECT_TRUE(Open("PopupMessage"));
    EXPECT_TRUE(win->pIsOpen());
    Core::ClosePanel("PopupMessage");
    Seconds(0.6f);

    Press(UI::UIPanelWin::Id, "_btnClaim");
    EXPECT_EQ(State(), GameState::NEXT);
    // The panel is still hiding when it is pressed again. A second claim would show another
    // interstitial and move on twice.
    Press(UI::UIPanelWin::Id, "_btnClaim");
    EXPECT_EQ(ads->interstitials, 1) << "claimed once";
    EXPECT_EQ(Coins(), 10) << "nothing more on claim";
}

// ---- Boosters and coins handed out ----

TEST_F(GamePanelsTest, TheBoosterIntroductionOpensOnItsLevelAndItsClaimIsSavedAndCredited) {
    // This test does not mark the introduction as seen, so starting level 3 opens it.
    PlayLevel(2);
    ASSERT_TRUE(Open(UI::UIPopupNewBooster::Id));
    auto* popup = Panel<UI::UIPopupNewBooster>(UI::UIPopupNewBooster::Id);
    EXPECT_EQ(popup->m_Title->GetText(), "Undo");
    ASSERT_TRUE(popup->m_PlayableDirector);
    EXPECT_TRUE(popup->m_PlayableDirector->IsPlaying());
    EXPECT_EQ(popup->m_PlayableDirector->PlayableAsset(), popup->srcTimelineUndo);
    Press(UI::UIPopupNewBooster::Id, "m_BtnClaim");
    // Time for the popup to hide and for the reward to arrive at its button.
    Seconds(2.0f);
    EXPECT_FALSE(Open(UI::UIPopupNewBooster::Id));
    EXPECT_TRUE(DataShortcut::Tutorial().IsPassed(TutorialData::TutorialStep::GUIDE_UNDO));
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::UNDO), 1);
    // Shown once: the next start of the level asks for nothing.
    PlayLevel(2);
    EXPECT_FALSE(Open(UI::UIPopupNewBooster::Id));
}

TEST_F(GamePanelsTest, TheIntroductionsDemonstrationGoesBackToThePoolHoweverThePopupCloses) {
    auto* popup = Panel<UI::UIPopupNewBooster>(UI::UIPopupNewBooster::Id);
    // Several rounds are needed: a copy that did not go back to the pool would show as a second or
    // third director in the count below.
    for (int show = 0; show < 3; ++show) {
        auto args = UI::PanelArgs::Popup();
        args->AddData("booster_type", BoosterType::SHUFFLE);
        Popup(UI::UIPopupNewBooster::Id, args);
        ASSERT_TRUE(popup->m_PlayableDirector);
        EXPECT_EQ(popup->m_PlayableDirector->PlayableAsset(), popup->srcTimelineShuffle);
        // Closed without a claim, so the return to the pool cannot hang on the claim button.
        Core::ClosePanel(UI::UIPopupNewBooster::Id);
        Seconds(0.6f);
        EXPECT_FALSE(popup->m_PlayableDirector);
    }
    int copies = 0, active = 0;
    // The argument true includes inactive objects. The copy resting in the pool is switched off
    // and would otherwise be missed.
    for (auto* director : engine::SceneManager::FindObjectsOfType<engine::PlayableDirector>(true)) {
        ++copies;
        if (director->gameObject()->ActiveInHierarchy()) ++active;
    }
    EXPECT_EQ(copies, 1) << "one copy, reused";
    EXPECT_EQ(active, 0);
}

TEST_F(GamePanelsTest, TheBoosterOfferSellsAPackForCoinsOrOneForAVideo) {
    auto args = UI::PanelArgs::Popup();
    // This popup reads the key "boosterType", while the introduction reads "booster_type"; the two
    // spellings are not interchangeable.
    args->AddData("boosterType", BoosterType::MAGNET);
    Popup(UI::UIPopupMoreBooster::Id, args);
    EXPECT_EQ(Shown(UI::UIPopupMoreBooster::Id, "_boosterQuantityByCoin"), "x2");
    EXPECT_EQ(Shown(UI::UIPopupMoreBooster::Id, "_boosterQuantityByAds"), "x1");
    EXPECT_EQ(Shown(UI::UIPopupMoreBooster::Id, "_labelPrice"), "500");

    // 499 coins: the not-enough-coins popup, nothing spent.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 499);
    // One coin short of the 500 for the pack.
    Press(UI::UIPopupMoreBooster::Id, "_buyButtonByCoin");
    Seconds(0.6f);
    EXPECT_TRUE(Open(UI::UIPopupNotEnoughCoins::Id));
    EXPECT_EQ(Coins(), 499);
    Core::ClosePanel(UI::UIPopupNotEnoughCoins::Id);
    Seconds(0.6f);

    // A video cut short: the event is sent, nothing is granted, the offer stays.
    Popup(UI::UIPopupMoreBooster::Id, args);
    ads->loaded = true;
    Press(UI::UIPopupMoreBooster::Id, "_buyButtonByAds");
    EXPECT_EQ(ads->shows, 1);
    // The event goes out when the video starts, before anyone knows how it ends.
    EXPECT_EQ(Sent(), std::vector<std::string>{"rv_add_bolt_ui"});
    ads->Finish(false);
    EXPECT_TRUE(ads->watchers.empty());
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::MAGNET), 0);
    EXPECT_TRUE(Open(UI::UIPopupMoreBooster::Id));
    // Watched: one booster.
    Press(UI::UIPopupMoreBooster::Id, "_buyButtonByAds");
    ads->Finish(true);
    Seconds(2.0f);
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::MAGNET), 1);
    EXPECT_FALSE(Open(UI::UIPopupMoreBooster::Id));

    // Enough coins: the pack.
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 500);
    Popup(UI::UIPopupMoreBooster::Id, args);
    Press(UI::UIPopupMoreBooster::Id, "_buyButtonByCoin");
    Seconds(2.0f);
    EXPECT_EQ(Coins(), 0);
    // The one from the video and the two from the pack.
    EXPECT_EQ(DataShortcut::Booster().GetBooster(BoosterType::MAGNET), 3);
}

TEST_F(GamePanelsTest, TheNotEnoughCoinsPopupGivesCoinsForAWatchedVideoAndAtOnceOnlyInDevelopment) {
    // How the popup is pressed and what must follow. Here requests counts the calls for a new
    // video, stays tells whether the popup remains open, and message whether the message popup
    // covers it.
    struct Case {
        const char* what;
        bool development, loaded, watched;
        int coins;
        std::vector<std::string> events;
        int requests;
        bool stays, message;
    };
    // The event goes out only after a video watched to its end, unlike the booster offer's.
    // Without a video the popup asks for one and says so; in development it pays the 250 coins
    // with neither video nor event.
    const Case cases[] = {
        {"watched", false, true, true, 250, {"rv_more_coins"}, 0, false, false},
        {"cut short", false, true, false, 0, {}, 0, true, false},
        {"no video", false, false, false, 0, {}, 1, true, true},
        {"development: no video needed", true, false, false, 250, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 0);
        // Events and requests add up over the whole test, so both are cleared to judge each case
        // alone.
        analytics->events.clear();
        ads->requests = 0;
        ads->loaded = c.loaded;
        engine::Application::SetDevelopment(c.development);
        Popup(UI::UIPopupNotEnoughCoins::Id);
        EXPECT_EQ(Shown(UI::UIPopupNotEnoughCoins::Id, "_coinLabel"), "250");
        Press(UI::UIPopupNotEnoughCoins::Id, "_watchButton");
        // Only a video that was loaded has been started and can be finished.
        if (c.loaded) ads->Finish(c.watched);
        Seconds(2.0f);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(Sent(), c.events);
        EXPECT_EQ(ads->requests, c.requests);
        EXPECT_EQ(Open("PopupMessage"), c.message);
        // The message covers the popup until it is closed.
        Core::ClosePanel("PopupMessage");
        Seconds(0.6f);
        EXPECT_EQ(Open(UI::UIPopupNotEnoughCoins::Id), c.stays);
        Core::ClosePanel(UI::UIPopupNotEnoughCoins::Id);
        Seconds(0.6f);
    }
}

// ---- Pause ----

TEST_F(GamePanelsTest, ThePauseSwitchesShowAndKeepTheSettingsAndItsQuitRestartsTheLevel) {
    // Music is off before the popup opens while sound is on, so the switches must really read the
    // settings and not show a fixed default.
    DataShortcut::Setting().SetMusicEnabled(false);
    Popup(UI::UIPopupPause::Id);
    auto* pause = Panel<UI::UIPopupPause>(UI::UIPopupPause::Id);
    EXPECT_FALSE(pause->m_TglMusic->_toggle->IsOn());
    EXPECT_TRUE(pause->m_TglSound->_toggle->IsOn());
    EXPECT_FALSE(DataShortcut::Setting().MusicEnabled()) << "showing the switches changes nothing";
    EXPECT_EQ(Shown(UI::UIPopupPause::Id, "m_LblVersion"), "0.1.0");

    // Pressed twice to see the setting go off and come back on.
    Press(UI::UIPopupPause::Id, "m_TglSound");
    EXPECT_FALSE(DataShortcut::Setting().SoundEnabled());
    Press(UI::UIPopupPause::Id, "m_TglSound");
    EXPECT_TRUE(DataShortcut::Setting().SoundEnabled());
    Press(UI::UIPopupPause::Id, "m_TglMusic");
    EXPECT_TRUE(DataShortcut::Setting().MusicEnabled());
    Press(UI::UIPopupPause::Id, "m_TglVibration");
    EXPECT_FALSE(DataShortcut::Setting().VibrationEnabled());

    Press(UI::UIPopupPause::Id, "m_BtnPrivacy");
    // The screen is marked as POLICY when the page opens, besides the address being handed to the
    // system.
    EXPECT_EQ(Kestro::Ads::NativeScreen::CurrentScreen(), Kestro::Ads::NativeScreenTypes::POLICY);
    ASSERT_FALSE(engine::Application::OpenedUrls().empty());
    EXPECT_EQ(engine::Application::OpenedUrls().back(), "https://petalpaint.example/privacy");

    // Quitting restarts the level and does not leave it, so the level index must be the same
    // afterwards.
    const int level = DataShortcut::Level().Current();
    Press(UI::UIPopupPause::Id, "m_BtnQuit");
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_EQ(State(), GameState::REPLAY);
    EXPECT_EQ(DataShortcut::Level().Current(), level);
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupPause::Id));
}

// ---- Settings ----

TEST_F(GamePanelsTest, TheSettingsPopupReadsTheVersionItselfAndOpensOnlyAnHttpsPrivacyPage) {
    // This popup is loaded from an entry made by hand, with the id, layer, order and template path
    // the service needs to build it.
    UI::UIPrefabDefinitions::Datum entry;
    entry._id = UI::UIPopupSettings::Id;
    entry.Layer = UI::PanelLayer::Popup;
    entry.Order = 9;
    entry.PrefabReference.ResourcePath = UI::UIPopupSettings::TemplatePath;
    auto load = service->LoadPanelsAsync(std::vector<UI::UIPrefabDefinitions::Datum>{entry}, {});
    ASSERT_GE(RunUntilDone(load), 0);
    auto* settings = Panel<UI::UIPopupSettings>(UI::UIPopupSettings::Id);
    ASSERT_FALSE(settings->_buildSettings) << "the template leaves it empty";
    // Set before the popup is shown, since the switches take their state from the settings at that
    // point.
    DataShortcut::Setting().SetMusicEnabled(false);
    Popup(UI::UIPopupSettings::Id);
    EXPECT_EQ(Shown(UI::UIPopupSettings::Id, "_versionLabel"), "0.1.0");
    EXPECT_FALSE(settings->_musicSwitchButton->_toggle->IsOn());
    Press(UI::UIPopupSettings::Id, "_musicSwitchButton");
    EXPECT_TRUE(DataShortcut::Setting().MusicEnabled());

    // An address that is not https is never opened.
    auto changed = std::make_shared<Kestro::KSBuildSettings>(*settings->_buildSettings);
    // Changed on a copy, so the settings the popup found by itself keep their address.
    changed->privacyPolicyUrl = "javascript:alert(1)";
    settings->_buildSettings = changed;
    const size_t opened = engine::Application::OpenedUrls().size();
    Press(UI::UIPopupSettings::Id, "_privacyButton");
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened);
    // The popup holds the same object as changed, so the new address takes effect without
    // assigning it again.
    changed->privacyPolicyUrl = "https://petalpaint.example/privacy";
    Press(UI::UIPopupSettings::Id, "_privacyButton");
    EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + 1);
    Press(UI::UIPopupSettings::Id, "_closeButton");
    Seconds(0.6f);
    EXPECT_FALSE(Open(UI::UIPopupSettings::Id));
}

// ---- Every popup's show and hide ----

namespace {

// Expected show and hide lengths in seconds, with the name of a button the popup listens to while
// it is open.
struct PopupTiming {
    const char* id;
    const char* button;
    float show;
    float hide;
};

// The shared lengths, and the win panel's own.
const PopupTiming PopupTimings[] = {
    {UI::UIPopupOutOfSpace::Id, "m_BtnClose", UI::UIBasePopup::ShowLength, UI::UIBasePopup::HideLength},
    {UI::UIPopupLose::Id, "m_BtnRetry", 0.3f, 0.2f},
    {UI::UIPopupPause::Id, "m_BtnClose", 0.3f, 0.2f},
    {UI::UIPopupMessage::Id, "_okayButton", 0.3f, 0.2f},
    {UI::UIPopupNewBooster::Id, "m_BtnClaim", 0.3f, 0.2f},
    {UI::UIPopupNotEnoughCoins::Id, "_watchButton", 0.3f, 0.2f},
    {UI::UIPanelWin::Id, "_btnClaim", 0.6f, 0.3f},
};

}  // namespace

// The popup's own handler is told apart by counting: own is the number of handlers before the
// popup starts to listen, and open means own + 1. A handler left from an earlier show would make
// it own + 2 the second time.
TEST_F(GamePanelsTest, EachPopupShowsAndHidesOverItsStateLengthAndListensOnlyWhileOpen) {
    for (const PopupTiming& t : PopupTimings) {
        auto* popup = Panel<UI::UIBasePopup>(t.id);
        ASSERT_NE(popup, nullptr) << t.id;
        auto opened = [popup] { return popup->pState() == UI::PanelState::Opened; };
        auto closed = [popup] { return popup->pState() == UI::PanelState::Closed; };
        Core::ShowPopup(t.id);
        ASSERT_EQ(popup->pState(), UI::PanelState::Opening) << t.id;
        // Found while open: a closed popup's widgets are switched off.
        engine::Button* button = popup->FindButton(t.button);
        ASSERT_NE(button, nullptr) << t.id;
        const size_t own = button->onClick().RuntimeCount();
        // The tween starts on the next frame and its end is seen on the one after.
        EXPECT_NEAR(FramesUntil(opened, 200) * BoardFrame, t.show, 3 * BoardFrame) << t.id;
        EXPECT_EQ(button->onClick().RuntimeCount(), own + 1) << t.id << ": it listens once shown";

        service->Close(t.id);
        EXPECT_EQ(button->onClick().RuntimeCount(), own) << t.id << ": not while it hides";
        // Frames are turned into seconds and may be three frames off, for the start and end of the
        // tween.
        EXPECT_NEAR(FramesUntil(closed, 200) * BoardFrame, t.hide, 3 * BoardFrame) << t.id;
        Seconds(0.6f);

        // Shown again, it listens once, not twice.
        Core::ShowPopup(t.id);
        FramesUntil(opened, 200);
        EXPECT_EQ(button->onClick().RuntimeCount(), own + 1) << t.id;
        service->Close(t.id);
        FramesUntil(closed, 200);
        Seconds(0.6f);
    }
}

// A close during the show is put off and not lost: the show runs to its end, then the hide
// follows, so both lengths count in full.
TEST_F(GamePanelsTest, APopupClosedDuringItsShowEndsTheShowThenHides) {
    for (const PopupTiming& t : PopupTimings) {
        auto* popup = Panel<UI::UIBasePopup>(t.id);
        ASSERT_NE(popup, nullptr) << t.id;
        Core::ShowPopup(t.id);
        engine::Button* button = popup->FindButton(t.button);
        ASSERT_NE(button, nullptr) << t.id;
        const size_t own = button->onClick().RuntimeCount();
        // Three frames are well inside even the shortest show.
        Frames(3);
        service->Close(t.id);
        EXPECT_EQ(popup->pState(), UI::PanelState::Opening) << t.id << ": the show plays on";
        const int frames = FramesUntil([popup] { return popup->pState() == UI::PanelState::Closed; }, 300);
        // The three frames before the close belong to the total. A shared popup takes 0.3 + 0.2 =
        // 0.5 s and the win panel 0.6 + 0.3 = 0.9 s; two tweens in a row need more slack than one.
        EXPECT_NEAR((frames + 3) * BoardFrame, t.show + t.hide, 5 * BoardFrame) << t.id;
        // The popup passes from show to hide, so a handler added in between must be gone once it
        // is closed.
        EXPECT_EQ(button->onClick().RuntimeCount(), own) << t.id << ": no handler left behind";
        Seconds(0.6f);
    }
}
