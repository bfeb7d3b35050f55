// The daily reward calendar popup through the real UI service and the pointer path.
#include "features/dailyreward/UIPopupDailyReward.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "support/MetaPopupWorld.h"

using namespace testing_support;
using Kestro::DailyReward::UI::UIPopupDailyReward;

namespace {

// Every test opens the popup with OpenPopup, taps real buttons by widget name and reads the
// outcome from the calendar record, the wallet and the cards. Card and day indexes start at 0, so
// index 1 is "DAY 2".
class DailyRewardPopupTest : public MetaPopupWorld {
protected:
    static constexpr const char* Id = "DailyReward";
    static constexpr int OpenFrames = 90;

    UIPopupDailyReward* Popup() const { return Panel<UIPopupDailyReward>(Id); }
    // Plays the calendar forward, a claim a date, until today is that day, claimed or not.
    static void GoTo(int today, bool claimed) {
        auto& record = DataShortcut::DailyReward();
        // A day takes two passes, a claim and then a date change. From a new player to day index 2
        // claimed is claim, next, claim, next, claim: five passes. The guard ends the loop if the
        // calendar ever stops moving.
        for (int guard = 0; guard < 100 && !(record.CurrentDay() == today && record.IsClaimed() == claimed); ++guard) {
            if (record.IsClaimed()) {
                // The clock must move before Setup, which gives a new day only when the date is
                // later than the claim's.
                engine::WallClock::Advance(engine::TimeSpan::FromDays(1));
                record.Setup();
            } else {
                record.Claim();
            }
        }
        // A fatal assertion needs a void function and leaves only this helper, not the calling
        // test.
        ASSERT_EQ(record.CurrentDay(), today);
    }
    // The tick is faded by a CanvasGroup on the animator's own object, so its alpha tells how far
    // the animation has come.
    float TickAlpha(int card) const {
        return Popup()
            ->_items[static_cast<size_t>(card)]
            ->_checkmarkAnimator->GetComponent<engine::CanvasGroup>()
            ->Alpha();
    }
    // Rests on Widget giving null for a button that is not on display.
    bool Shown(const std::string& name) const { return Widget(Id, name) != nullptr; }
};

}  // namespace

TEST_F(DailyRewardPopupTest, CardsShowTheDaysClaimedTodayAndTheButtonsThatFit) {
    struct Case {
        int today;
        bool claimedToday;
    };
    // A new player; day 3 unclaimed; day 3 claimed today; day 7 claimed (the next one wraps to day 1).
    const Case cases[] = {{0, false}, {2, false}, {2, true}, {6, true}};
    LoadPopups();
    // GoTo only plays forward, so the cases stand in calendar order and share one calendar.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.today + 1 << " claimed " << c.claimedToday);
        GoTo(c.today, c.claimedToday);
        OpenPopup(Id, OpenFrames);
        ASSERT_TRUE(Open(Id));
        auto* popup = Popup();
        ASSERT_EQ(popup->_items.size(), 7u);
        for (int card = 0; card < 7; ++card) {
            const auto& item = *popup->_items[static_cast<size_t>(card)];
            const bool today = card == c.today;
            EXPECT_EQ(item._panelActive->ActiveSelf(), today) << card;
            EXPECT_EQ(item._panelNormal->ActiveSelf(), !today) << card;
            EXPECT_EQ(item._highlightVFX->ActiveSelf(), today && !c.claimedToday) << card;
            // With day index 2 claimed, cards 0 to 2 are ticked; unclaimed, only 0 and 1 are.
            const bool ticked = card < c.today || (today && c.claimedToday);
            EXPECT_EQ(TickAlpha(card) > 0.5f, ticked) << card;
        }
        // Claim buttons and close button exclude each other: a day still to be claimed offers no
        // close button.
        EXPECT_EQ(Shown("_getButton"), !c.claimedToday);
        EXPECT_EQ(Shown("_rewardX2Button"), !c.claimedToday);
        EXPECT_EQ(Shown("_closeButton"), c.claimedToday);
        // Closed from code, because the unclaimed cases have no close button to tap.
        Core::ClosePanel(Id);
        StepFrames(30);
    }
}

TEST_F(DailyRewardPopupTest, CardsNameTheirDayAndRewards) {
    LoadPopups();
    OpenPopup(Id, OpenFrames);
    const auto& day2 = *Popup()->_items[1];
    EXPECT_EQ(day2._dayText->GetText(), "DAY 2");
    ASSERT_EQ(day2._rewards.size(), 2u);
    EXPECT_EQ(day2._rewards[0]._quantityText->GetText(), "X75");
    EXPECT_EQ(day2._rewards[1]._quantityText->GetText(), "X1");
    EXPECT_EQ(day2._rewards[1]._iconImage->GetSprite()->name,
              Core::Definition().Booster().GetDefinition(BoosterType::UNDO)->icon);
    // A template left in the container, or a second fill, would raise this count.
    EXPECT_EQ(Popup()->_items[0]->_rewardContainer->ChildCount(), 1) << "one reward, one view";
}

TEST_F(DailyRewardPopupTest, GetCreditsTheDayOnceAndClosesWithTheTick) {
    // Playing forward claims day 1 on the record alone. That marks the calendar but pays nothing,
    // which is why the coins are still 0 further down.
    GoTo(1, false);  // day 2: 75 coins and an undo booster
    LoadPopups();
    OpenPopup(Id, OpenFrames);
    Tap(Id, "_getButton");
    // The second tap arrives while the first claim is still under way; if it counted, the total
    // would be 150 instead of 75.
    Tap(Id, "_getButton");
    StepFrames(5);
    EXPECT_LT(TickAlpha(1), 1.0f) << "the tick is still playing";
    EXPECT_EQ(Coins(), 0) << "credited once the tick has played";
    StepFrames(60);
    EXPECT_FALSE(Open(Id));
    EXPECT_EQ(Coins(), 75);
    EXPECT_EQ(Boosters(BoosterType::UNDO), 1);
    EXPECT_TRUE(DataShortcut::DailyReward().IsClaimed());
    // A claim leaves the current day where it is; the calendar moves on at a Setup on a later
    // date.
    EXPECT_EQ(DataShortcut::DailyReward().CurrentDay(), 1);

    // Opened again the same day: only the calendar and the close button.
    OpenPopup(Id, OpenFrames);
    EXPECT_FALSE(Shown("_getButton"));
    EXPECT_GT(TickAlpha(1), 0.9f);
    Tap(Id, "_closeButton");
    StepFrames(30);
    EXPECT_FALSE(Open(Id));
    EXPECT_EQ(Coins(), 75);
}

TEST_F(DailyRewardPopupTest, DoubleNeedsAWatchedVideo) {
    struct Case {
        const char* what;
        bool loaded;
        bool watched;
        int coins;
        int undo;
        bool eventSent;
    };
    // The event goes out for a skipped video too, so it marks the showing and not the reward.
    // Without a loaded video there is neither.
    const Case cases[] = {
        {"watched", true, true, 150, 2, true},
        {"skipped", true, false, 0, 0, true},
        {"no video loaded", false, false, 0, 0, false},
    };
    LoadPopups();
    // The index moves on only after a claim. Row one plays index 1 and claims it, row two plays
    // index 2 and steps back to 1, and row three plays index 2 again.
    int day = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Day 2 (75 coins and an undo) or, after a watched video, day 3 (100 coins and a ticket).
        GoTo(++day, false);
        // The totals carry over from row to row, so each row compares gains against its own start.
        const int coins = Coins();
        const int undo = Boosters(BoosterType::UNDO);
        const size_t events = analytics->events.size();
        ads->loaded = c.loaded;
        OpenPopup(Id, OpenFrames);
        Tap(Id, "_rewardX2Button");
        StepFrames(2);
        if (c.loaded) ads->Finish(c.watched);
        StepFrames(60);
        EXPECT_EQ(Coins() - coins, c.coins);
        EXPECT_EQ(Boosters(BoosterType::UNDO) - undo, c.undo);
        // The size is compared first because the last event may be an earlier row's with the same
        // name, and back() needs a list that is not empty.
        const bool sent = analytics->events.size() > events && analytics->events.back().name == "rv_daily_reward_x2";
        EXPECT_EQ(sent, c.eventSent);
        if (sent) {
            const auto& level = (*analytics->events.back().parameters)[0];
            EXPECT_EQ(level.name, "level");
            // The value is 1 for both rows that send it, though they play different calendar days,
            // so it does not follow the calendar.
            EXPECT_EQ(std::get<std::int64_t>(level.value), 1);
        }
        EXPECT_TRUE(ads->watchers.empty()) << "the callback unsubscribes itself";
        if (!c.loaded) {
            EXPECT_EQ(ads->requests, 1);
            EXPECT_TRUE(Open("PopupMessage")) << "the no-ads message";
            // The message is dismissed by its own button, with time to go, before the reward popup
            // is checked.
            Tap("PopupMessage", "_okayButton");
            StepFrames(40);
        }
        if (!c.watched) {
            EXPECT_TRUE(Open(Id));
            EXPECT_TRUE(Shown("_getButton")) << "nothing claimed, the buttons stay";
            EXPECT_FALSE(DataShortcut::DailyReward().IsClaimed());
            Core::ClosePanel(Id);
            StepFrames(30);
            --day;
        }
    }
}

TEST_F(DailyRewardPopupTest, TapsWhileAVideoIsPendingClaimNothingMore) {
    LoadPopups();
    OpenPopup(Id, OpenFrames);
    Tap(Id, "_rewardX2Button");
    StepFrames(2);
    Tap(Id, "_getButton");
    Tap(Id, "_rewardX2Button");
    StepFrames(60);
    // No video has finished yet, so neither button may have paid anything.
    EXPECT_EQ(Coins(), 0) << "get waits for the pending video";
    EXPECT_EQ(ads->shows, 1);
    ads->Finish(true);
    StepFrames(60);
    // Day 1 is worth 50 coins. Had the waiting get tap been paid as well, the total would be 150.
    EXPECT_EQ(Coins(), 100) << "day 1 twice over, once";
    EXPECT_FALSE(Open(Id));
    EXPECT_EQ(DataShortcut::DailyReward().CurrentDay(), 0);
    EXPECT_TRUE(DataShortcut::DailyReward().IsClaimed());
}
