// The daily target popup through the real UI service and the pointer path: the day's rows, claims
// for stars, the rows moving, the chest and its prize, the time left in the day.
#include "features/dailytarget/UIPopupDailyTarget.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "platform/anim/SkeletonGraphic.h"
#include "support/MetaPopupWorld.h"

using namespace testing_support;
using Kestro::DailyTarget::Mission;
using Kestro::DailyTarget::MissionKeys;
using Kestro::DailyTarget::UIDailyTargetItem;
using Kestro::DailyTarget::UIPopupDailyTarget;

namespace {

// The tests write the day's missions straight into the saved record, open the popup on them and
// then compare the record, which changes at the press, with the labels and rows, which follow over
// later frames.
class DailyTargetPopupTest : public MetaPopupWorld {
protected:
    static constexpr const char* Id = "PopupDailyTarget";

    UIPopupDailyTarget* Popup() const { return Panel<UIPopupDailyTarget>(Id); }
    // Returned by reference, so an edit reaches the live record. Edits meant for the rows have to
    // come before OpenPopup.
    auto& Record() { return DataShortcut::DailyTarget(); }
    // Today's missions, as a draw today would have left them.
    void Today(std::vector<Mission> missions) {
        Record().DailyTargetItemData = std::move(missions);
        Record().starInProgress = 0;
        Record().starMax = 0;
        // The bar's maximum is the sum of the missions' stars: 2, 3 and 1 give 6.
        for (const auto& m : Record().DailyTargetItemData) Record().starMax += m.targets.trophy;
        // Today's date keeps the opening from drawing new missions over these.
        Record().SavedDate = engine::DateTime::Now();
    }
    // A completed mission gets full progress but is not marked claimed, so its row offers the
    // ready button.
    static Mission Make(int id, MissionKeys key, int require, int trophy, bool completed) {
        Mission m;
        m.id = id;
        m.missionKey = key;
        m.description = "Do it {0} times";
        m.targets.require = require;
        m.targets.trophy = trophy;
        m.progress = completed ? require : 0;
        m.isCompleted = completed;
        return m;
    }
    // The index belongs to the row object and not to its place on screen: after a claim, Row(0) is
    // still the row that slid down.
    UIDailyTargetItem* Row(int i) const { return Popup()->RowsShown()[static_cast<size_t>(i)]; }
    float RowY(int i) const { return dynamic_cast<engine::RectTransform*>(Row(i)->transform())->AnchoredPosition().y; }
    // A tap at the centre of row i's claim button.
    void Claim(int i) {
        engine::GameObject* button = Row(i)->rewardReadyButton->gameObject();
        // Checks only that the button is active, not that it is interactable, so a test can also
        // tap a row it has already claimed.
        ASSERT_TRUE(button->ActiveInHierarchy()) << i;
        engine::PointerEvents::Tap(Kestro::UI::WidgetScreenCentre(button));
    }
    // Name of the animation on track 0, which stands for the chest's state.
    std::string Chest() const { return Popup()->treasureSkeletalGraphic->Playing(0); }
};

}  // namespace

TEST_F(DailyTargetPopupTest, ANewDayDrawsThreeMissionsWithAnEmptyBar) {
    // Yesterday's day, half done.
    Today({Make(1, MissionKeys::USE_ANY_BOOSTER, 3, 2, true)});
    Record().starInProgress = 2;
    // A date before today is what makes the opening replace the missions and reset the stars.
    Record().SavedDate = engine::DateTime::Now().AddDays(-1);
    LoadPopups();
    OpenPopup(Id, 40);
    ASSERT_EQ(Record().DailyTargetItemData.size(), 3u);
    // The draw decides the maximum, so it is read from the record instead of being written out.
    EXPECT_EQ(Label(Id, "starProgressText"), fmt::format("0/{0}", Record().starMax));
    EXPECT_EQ(Chest(), "idle2");
    for (int i = 0; i < 3; ++i) {
        const Mission& m = Record().DailyTargetItemData[static_cast<size_t>(i)];
        EXPECT_EQ(Row(i)->progressTxt->GetText(), fmt::format("0/{0}", m.targets.require));
        EXPECT_EQ(Row(i)->rewardTxt->GetText(), std::to_string(m.targets.trophy));
        // The plain button and the ready button take turns; a mission without full progress shows
        // the plain one.
        EXPECT_TRUE(Row(i)->rewardButton->gameObject()->ActiveSelf());
        EXPECT_FALSE(Row(i)->rewardReadyButton->gameObject()->ActiveSelf());
        EXPECT_FALSE(Row(i)->fillGo->ActiveSelf()) << "no progress yet";
    }
    // The same day again: the same missions.
    const auto drawn = Record().DailyTargetItemData;
    Tap(Id, "btnClose");
    StepFrames(30);
    OpenPopup(Id, 40);
    ASSERT_EQ(Record().DailyTargetItemData.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Record().DailyTargetItemData[i].id, drawn[i].id);
}

TEST_F(DailyTargetPopupTest, RowsDescribeTheirMission) {
    Mission booster = Make(5, MissionKeys::USE_BOOSTER, 2, 2, false);
    // {0} takes the required count and {1} the booster's name in title case, so the arguments may
    // appear in either order.
    booster.description = "Use {1} {0} times";
    booster.additionalType = BoosterType::MORE_SLOTS;
    Mission broken = Make(2, MissionKeys::COMPLETE_LEVEL, 5, 3, false);
    // The brace is never closed, so the text cannot be formatted and has to come through
    // unchanged.
    broken.description = "Complete {0 levels";
    Mission half = Make(4, MissionKeys::SPEND_COINS, 300, 2, false);
    half.progress = 120;
    Today({booster, broken, half});
    LoadPopups();
    OpenPopup(Id, 40);
    EXPECT_EQ(Row(0)->descTxt->GetText(), "Use More Slots 2 times");
    EXPECT_EQ(Row(1)->descTxt->GetText(), "Complete {0 levels") << "a broken text shows as authored";
    EXPECT_EQ(Row(2)->progressTxt->GetText(), "120/300");
    EXPECT_TRUE(Row(2)->fillGo->ActiveSelf());
    // The slider holds the raw progress, 120, and not the fraction 0.4.
    EXPECT_FLOAT_EQ(Row(2)->rewardSlider->Value(), 120.0f);
    // The mission is about MORE_SLOTS yet shows the Undo sprite, because the icon comes from the
    // definition entry with id 5 and not from the booster type.
    EXPECT_EQ(Row(0)->missionImg->GetSprite()->name, "Sprites/Boosters/Undo") << "the entry's icon, by id";
    // Underscores separate words and empty parts are dropped, so leading, trailing and doubled
    // ones leave no extra spaces.
    const std::pair<const char*, const char*> titles[] = {
        {"", ""}, {"UNDO", "Undo"}, {"MORE_SLOTS", "More Slots"}, {"_A__B_", "A B"}};
    for (const auto& [word, title] : titles) EXPECT_EQ(UIDailyTargetItem::FormatToTitleCase(word), title) << word;
}

TEST_F(DailyTargetPopupTest, AClaimCountsItsStarsOnceAndMovesTheRowDown) {
    Today({Make(1, MissionKeys::USE_ANY_BOOSTER, 3, 2, true), Make(2, MissionKeys::COMPLETE_LEVEL, 5, 3, false),
           Make(3, MissionKeys::SPIN, 1, 1, true)});
    LoadPopups();
    OpenPopup(Id, 40);
    // Taken before the claim, since the rows trade places afterwards.
    const float top = RowY(0), lowest = RowY(2);
    Claim(0);
    Claim(0);
    // A second count would make it 4.
    EXPECT_EQ(Record().starInProgress, 2) << "counted at the press, once";
    EXPECT_TRUE(Record().DailyTargetItemData[0].isClaimed);
    EXPECT_TRUE(Row(0)->tickCompleteGo->ActiveSelf());
    EXPECT_FALSE(Row(0)->rewardReadyButton->Interactable());
    StepFrames(25 + 18 + 18 + 5);
    EXPECT_FLOAT_EQ(RowY(0), lowest) << "the claimed row slid to the bottom";
    EXPECT_FLOAT_EQ(RowY(1), top) << "the others moved up";
    // Row 2 moves from third place to second, one step below the top.
    EXPECT_FLOAT_EQ(RowY(2), top - UIDailyTargetItem::RowStep);
    StepFrames(60);
    // The label catches up only after the stars have landed; the record has held 2 since the
    // press.
    EXPECT_EQ(Label(Id, "starProgressText"), "2/6");

    // Reopened: claimed missions last, row i showing mission i.
    Tap(Id, "btnClose");
    StepFrames(30);
    OpenPopup(Id, 40);
    // Reopening reorders the record itself to 2, 3, 1: unclaimed missions keep their order and the
    // claimed one goes last.
    EXPECT_EQ(Record().DailyTargetItemData[2].id, 1);
    EXPECT_TRUE(Row(2)->tickCompleteGo->ActiveSelf());
    EXPECT_FALSE(Row(2)->rewardReadyButton->Interactable());
    EXPECT_EQ(Row(0)->Info().id, 2);
}

TEST_F(DailyTargetPopupTest, FillingTheBarOpensTheChestAndItsPrizeShows) {
    Today({Make(1, MissionKeys::USE_ANY_BOOSTER, 3, 2, true), Make(3, MissionKeys::SPIN, 1, 1, true)});
    // Set after Today, which resets the star count. With 2 of 3 stars held, the one-star claim
    // fills the bar.
    Record().DailyTargetItemData[0].isClaimed = true;
    Record().starInProgress = 2;
    LoadPopups();
    OpenPopup(Id, 40);
    Claim(0);
    EXPECT_EQ(Record().starInProgress, 3);
    // The stars fly and count up, then the chest opens.
    StepFrames(static_cast<int>((UIDailyTargetItem::StarFlightLength + UIPopupDailyTarget::StarCountLength) * 50) + 3);
    EXPECT_EQ(Chest(), "open");
    StepFrames(static_cast<int>(UIPopupDailyTarget::ChestOpenLength * 50) + 2);
    EXPECT_EQ(Chest(), "open loop");
    EXPECT_TRUE(Popup()->IsTreasureOpened());
    // The chest is open but the prize is not on show yet, so there is a gap in which the popup
    // could go away.
    EXPECT_TRUE(rewardsShown.empty());
    // 1.25 s after the check, over the popup it closes (HISTORY).
    StepFrames(40);
    ASSERT_EQ(rewardsShown.size(), 1u);
    ASSERT_EQ(rewardsShown[0].size(), 1u);
    // Read from the definition, so the test follows a change of the prize.
    EXPECT_EQ(rewardsShown[0][0].Quantity, Core::Definition().DailyTarget().dataTrophies[0].rewards[0].rewardAmount);
    EXPECT_TRUE(Open("Rewards"));
}

TEST_F(DailyTargetPopupTest, AChestPrizeIsKeptWhenThePopupGoesMidFlightOrNoRewardsPopupIsThere) {
    const int prize = Core::Definition().DailyTarget().dataTrophies[0].rewards[0].rewardAmount;
    struct Case {
        const char* what;
        bool withRewardsPopup;
        bool destroyMidFlight;
    };
    // The destroying case comes last because it leaves no popup to close or reopen.
    for (const Case& c : {Case{"no rewards popup", false, false}, Case{"the popup destroyed", true, true}}) {
        SCOPED_TRACE(c.what);
        Today({Make(3, MissionKeys::SPIN, 1, 1, true)});
        LoadPopups(c.withRewardsPopup);
        OpenPopup(Id, 40);
        const int coins = Coins();
        Claim(0);
        // Ten frames is a fifth of a second, with the stars still in the air.
        StepFrames(10);
        // Destroyed at once, so no later frame of the popup can pay the prize.
        if (c.destroyMidFlight) engine::Object::DestroyImmediate(Popup()->gameObject());
        StepFrames(200);
        EXPECT_EQ(Coins() - coins, prize);
        // In both cases the prize goes straight to the balance without a rewards popup, even where
        // one is loaded.
        EXPECT_TRUE(rewardsShown.empty());
        if (c.destroyMidFlight) break;
        Tap(Id, "btnClose");
        StepFrames(30);
    }
}

TEST_F(DailyTargetPopupTest, ADayOfFewerMissionsShowsOnlyThose) {
    Today({Make(3, MissionKeys::SPIN, 1, 1, true)});
    // Without a rewards popup the chest prize does not close this one, so its label can be read
    // and its close button tapped.
    LoadPopups(false);
    OpenPopup(Id, 40);
    // The popup keeps three row objects whatever the day holds and switches off the spare ones.
    ASSERT_EQ(Popup()->RowsShown().size(), 3u);
    EXPECT_TRUE(Row(0)->gameObject()->ActiveSelf());
    EXPECT_FALSE(Row(1)->gameObject()->ActiveSelf());
    EXPECT_FALSE(Row(2)->gameObject()->ActiveSelf());
    Claim(0);
    StepFrames(200);
    EXPECT_EQ(Record().starInProgress, 1);
    EXPECT_EQ(Label(Id, "starProgressText"), "1/1");
    // An empty day also leaves the star maximum at 0, and the popup must still open on it.
    Today({});
    Tap(Id, "btnClose");
    StepFrames(30);
    Record().SavedDate = engine::DateTime::Now();
    OpenPopup(Id, 40);
    EXPECT_TRUE(Open(Id));
}

TEST_F(DailyTargetPopupTest, TheTimerShowsWhatIsLeftOfTheDay) {
    engine::WallClock::SetFixed(engine::DateTime(2025, 3, 14, 18, 52, 30));
    LoadPopups();
    OpenPopup(Id, 5);
    // 5 hours, 7 minutes and some seconds are left; the seconds are dropped and the minutes are
    // not padded.
    EXPECT_EQ(Label(Id, "timerText"), "5h:7m");
    engine::WallClock::SetFixed(engine::DateTime(2025, 3, 14, 23, 58, 0));
    // 61 seconds of frames, enough to pass the next refresh of the label.
    StepFrames(61 * 50);
    EXPECT_EQ(Label(Id, "timerText"), "0h:0m") << "once a minute";
    // The day ends just short of midnight, so a day that has only begun reads 23h:59m and not
    // 24h:0m.
    EXPECT_EQ(UIPopupDailyTarget::TimeLeftInDay(engine::DateTime(2025, 3, 14, 0, 0, 0)), "23h:59m");
}
