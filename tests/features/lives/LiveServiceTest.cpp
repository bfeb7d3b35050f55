/*
 * Tests how lives are lost, earned, refilled over time and suspended by infinite lives, with a
 * clock the tests control. The count is kept as a currency, while the timers sit in a separate
 * LiveData record, and the service works on both. MoveClock jumps the time, RunSeconds lets the
 * ticks happen, and Restart makes the service read its saved state again. Refilled lives arrive on
 * ticks, so a jump of the clock needs running time or a restart after it to have an effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/lives/LiveService.h"
#include "framework/core/Core.h"
#include "support/EventRecorder.h"
#include "support/MetaWorld.h"

using namespace testing_support;
using engine::DateTime;
using engine::TimeSpan;
using Kestro::Live::EventLiveChanged;
using Kestro::Services::LiveService;

namespace {

class LiveServiceTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        StartRun<LiveService>();
    }
    static LiveService& Lives() { return Core::Live(); }
    static Kestro::Live::LiveData& Record() { return DataShortcut::Live(); }
    // Writes the count straight to the currency, past the service's limits, which lets a test
    // begin at 7 or leave a refill running.
    static void SetLives(int count) { DataShortcut::Currency().SetCurrency(CurrencyType::Live, count); }
    static void GrantInfiniteLives(int seconds) {
        RewardData reward;
        reward.RewardType = RewardType::InfiniteLive;
        reward.Quantity = seconds;
        DataShortcut::ClaimRewards({reward}, true);
    }
};

TEST_F(LiveServiceTest, LivesStayBetweenZeroAndTheMostAndALossBelowItStartsTheRefill) {
    EXPECT_EQ(Lives().CurrentLive(), 5);
    EXPECT_FALSE(Lives().IsRefilling());
    EXPECT_FALSE(Lives().IsInfinite());
    struct Case {
        int start;
        int earn;  // 0: one life lost; below 0: a caller's mistake, logged and ignored
        int after;
        bool refilling;
        size_t events;  // a started refill ticks once at once
    };
    // The most is 5: 4 + 3 stops at 5, while 7 stays 7, since earning never takes lives away. A
    // loss from 6 leaves 5, so no refill starts; a loss from 5 leaves 4 and sends two events, the
    // change and the first tick.
    const Case cases[] = {{4, 3, 5, false, 1}, {5, 1, 5, false, 1}, {0, 2, 2, false, 1}, {7, 1, 7, false, 1},
                          {5, 0, 4, true, 2},  {0, 0, 0, true, 2},  {6, 0, 5, false, 1}, {3, -2, 3, false, 0}};
    for (const auto& c : cases) {
        // Ending the last row's refill first lets a row show whether its own loss starts one. The
        // recorder comes after SetLives so that it hears only the call under test.
        Record().FinishRefill();
        SetLives(c.start);
        Recorder<EventLiveChanged> changed;
        if (c.earn != 0)
            Lives().EarnLive(c.earn);
        else
            Lives().LostLive();
        EXPECT_EQ(Lives().CurrentLive(), c.after) << c.start << " " << c.earn;
        EXPECT_EQ(Lives().IsRefilling(), c.refilling) << c.start << " " << c.earn;
        EXPECT_EQ(changed.seen.size(), c.events) << c.start << " " << c.earn;
    }
    EXPECT_TRUE(console->Contains("EarnLive(-2) ignored"));
}

TEST_F(LiveServiceTest, ThreeLossesRunOneTimerAndTheLivesComeBackOnePerTickAfterItsEnd) {
    const DateTime firstLoss = DateTime::Now();
    Lives().LostLive();
    RunSeconds(0.5);
    Lives().LostLive();
    Lives().LostLive();
    ASSERT_EQ(Lives().CurrentLive(), 2);
    // Set by the first loss alone; the two losses half a second later do not push it back.
    EXPECT_EQ(Record().RefillEndTime(), firstLoss.AddSeconds(1500));
    // Ticks fall once a second after the first loss; samples are taken half-way between them.
    MoveClock(1498.25);
    struct Sample {
        double secondsAfterEnd;
        int lives;
        bool refilling;
    };
    const Sample samples[] = {{-0.25, 2, true}, {0.75, 3, true}, {1.75, 4, true}, {2.75, 5, false}, {3.75, 5, false}};
    for (const auto& s : samples) {
        RunSeconds(1);
        EXPECT_EQ(Lives().CurrentLive(), s.lives) << s.secondsAfterEnd;
        EXPECT_EQ(Lives().IsRefilling(), s.refilling) << s.secondsAfterEnd;
        if (s.refilling) {
            // The time left is that of the last tick, half a second before the sample: at -0.25 it
            // is 0.75. It falls below zero while overdue lives are still coming back.
            EXPECT_NEAR(Lives().TimeLeftToRefill().TotalSeconds(), 0.5 - s.secondsAfterEnd, 0.05);
        }
    }
    EXPECT_EQ(Record().RefillEndTime(), DateTime::MinValue());
}

TEST_F(LiveServiceTest, ARestartResumesTheSavedRefillAndOneLongAfterItsEndEarnsALifeAtOnce) {
    Lives().LostLive();
    Lives().LostLive();
    MoveClock(600);
    Restart<LiveService>();
    EXPECT_EQ(Lives().CurrentLive(), 3);
    EXPECT_NEAR(Lives().TimeLeftToRefill().TotalSeconds(), 900, 0.05);

    // 7200 seconds would cover several refills, yet the start gives one life, from 3 to 4, and the
    // next tick gives the other.
    MoveClock(7200);
    Restart<LiveService>();
    EXPECT_EQ(Lives().CurrentLive(), 4);
    RunSeconds(1.5);
    EXPECT_EQ(Lives().CurrentLive(), 5);
    EXPECT_FALSE(Lives().IsRefilling());
    Pause();
    EXPECT_EQ(SavedText("LiveData"),
              R"({"RefillEndTime":0,"IsRefilling":false,"IsInfinite":false,"InfiniteLiveEndTime":0})");
}

TEST_F(LiveServiceTest, InfiniteLivesGrantedInPlayStopTheRefillAndEndOnTime) {
    Lives().LostLive();
    ASSERT_TRUE(Lives().IsRefilling());
    GrantInfiniteLives(600);
    EXPECT_TRUE(Lives().IsInfinite());
    EXPECT_FALSE(Lives().IsRefilling());
    // The countdown runs from the grant, not from the next start.
    EXPECT_NEAR(Lives().TimeLeftToInfiniteLive().TotalSeconds(), 600, 0.05);
    {
        Recorder<EventLiveChanged> changed;
        Lives().LostLive();
        EXPECT_TRUE(changed.seen.empty());
        EXPECT_EQ(Lives().CurrentLive(), 4);
    }
    // A second grant replaces what is left of the first.
    RunSeconds(100.5);
    GrantInfiniteLives(60);
    // 60 seconds from now, not added to the 499.5 still left of the first grant.
    EXPECT_EQ(Record().InfiniteLiveEndTime(), DateTime::Now().AddSeconds(60));
    RunSeconds(59);
    EXPECT_TRUE(Lives().IsInfinite());
    RunSeconds(2);
    EXPECT_FALSE(Lives().IsInfinite());
    EXPECT_FALSE(Lives().IsRefilling());
    EXPECT_EQ(Lives().CurrentLive(), 4);
    // Lives lost before stay lost until a loss starts a refill.
    Lives().LostLive();
    EXPECT_EQ(Lives().CurrentLive(), 3);
    EXPECT_TRUE(Lives().IsRefilling());
}

TEST_F(LiveServiceTest, ASavedLifeCountOutsideItsRangeIsLoggedAndBroughtInAndTheRefillStarts) {
    struct Case {
        const char* currencies;
        int lives;
        bool refilling;
        bool logged;
    };
    const Case cases[] = {
        {R"({"0":10,"110":-5})", 0, true, true}, {R"({"110":9})", 5, false, true},  {R"({})", 5, false, true},
        {R"({"110":3})", 3, true, false},        {R"({"110":5})", 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currencies);
        // The store is filled between two runs, because the saved entry is read when the next one
        // starts.
        EndRun();
        console->Clear();
        StoreEntry(
            {{"CurrencyData", std::string(R"({"_currencies":)") + c.currencies + R"(,"Version":1})"},
             {"LiveData", R"({"RefillEndTime":0,"IsRefilling":false,"IsInfinite":false,"InfiniteLiveEndTime":0})"}});
        StartRun<LiveService>();
        EXPECT_EQ(Lives().CurrentLive(), c.lives);
        EXPECT_EQ(Lives().IsRefilling(), c.refilling);
        EXPECT_EQ(Count("[Live]") > 0, c.logged);
        if (c.refilling) {
            EXPECT_NEAR(Lives().TimeLeftToRefill().TotalSeconds(), 1500, 0.05);
        }
    }
}

TEST_F(LiveServiceTest, AtTheEndOfTimeARefillAndInfiniteLivesDoNotEndAtOnce) {
    // With 60 seconds left until the largest date, a refill of 1500 seconds cannot be added in
    // full. The 10 seconds run below stay short of that date.
    SetClock(DateTime::MaxValue().AddSeconds(-60));
    Lives().LostLive();
    ASSERT_TRUE(Lives().IsRefilling());
    RunSeconds(5);
    EXPECT_EQ(Lives().CurrentLive(), 4) << "the refill's end saturated: it is not due";
    GrantInfiniteLives(600);
    RunSeconds(5);
    EXPECT_TRUE(Lives().IsInfinite());
}

}  // namespace
