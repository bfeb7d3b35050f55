#include <gtest/gtest.h>

#include <string>

#include "features/dailyreward/DailyRewardService.h"
#include "support/EventRecorder.h"
#include "support/MetaWorld.h"

using namespace testing_support;
using engine::DateTime;
using Kestro::DailyReward::DailyRewardService;
using Kestro::DailyReward::Data::OnDailyRewardNotifyChanged;

namespace {

class DailyRewardServiceTest : public MetaWorld {
protected:
    // A saved calendar, then a start at `now`.
    void StartWith(int currentDay, bool claimed, DateTime claimedDate, DateTime now) {
        EndRun();
        StoreEntry({{"DailyRewardData", "{\"_currentDay\":" + std::to_string(currentDay) +
                                            ",\"_isClaimed\":" + (claimed ? "true" : "false") +
                                            ",\"_claimedDate\":" + std::to_string(claimedDate.Ticks()) + "}"}});
        SetClock(now);
        StartRun<DailyRewardService>();
    }
    static Kestro::DailyReward::Data::DailyRewardData& Calendar() { return DataShortcut::DailyReward(); }
};

TEST_F(DailyRewardServiceTest, TodaysDayIsTheNextOneOrTheOneClaimedToday) {
    const DateTime today(2026, 3, 10, 12, 0, 0);
    struct Case {
        int currentDay;
        bool claimed;
        int today;
    };
    const Case cases[] = {{0, false, 0}, {3, false, 3}, {1, true, 0}, {6, true, 5}, {0, true, 6}};
    for (const auto& c : cases) {
        StartWith(c.currentDay, c.claimed, today, today);
        EXPECT_EQ(Calendar().CurrentDay(), c.today) << c.currentDay << " " << c.claimed;
    }
    // A saved day the calendar does not hold starts it over.
    for (int saved : {7, 12, -3}) {
        StartWith(saved, false, DateTime::MinValue(), today);
        EXPECT_EQ(Calendar().CurrentDay(), 0) << saved;
    }
    EXPECT_EQ(Count("Setup DailyRewardData -3 False 0001-01-01 00:00:00"), 1u);
}

TEST_F(DailyRewardServiceTest, ADayBecomesClaimableOnlyAtAStartOnALaterDate) {
    struct Case {
        DateTime claim, start;
        bool claimable;
    };
    const Case cases[] = {
        {DateTime(2026, 3, 10, 9, 0, 0), DateTime(2026, 3, 10, 22, 0, 0), false},
        {DateTime(2026, 3, 10, 23, 59, 0), DateTime(2026, 3, 11, 0, 1, 0), true},
        {DateTime(2026, 3, 10, 12, 0, 0), DateTime(2026, 3, 15, 12, 0, 0), true},
        // A clock set back gives no extra claim, whatever the day or month number.
        {DateTime(2026, 3, 10, 12, 0, 0), DateTime(2026, 3, 9, 12, 0, 0), false},
        {DateTime(2026, 3, 10, 12, 0, 0), DateTime(2025, 11, 20, 12, 0, 0), false},
        // At the end of the range the clock stands still on the last date: no second claim.
        {DateTime::MaxValue().AddSeconds(-30), DateTime::MaxValue(), false},
    };
    for (const auto& c : cases) {
        StartWith(2, false, DateTime::MinValue(), c.claim);
        Recorder<OnDailyRewardNotifyChanged> notified;
        Calendar().Claim();
        EXPECT_EQ(notified.seen.size(), 1u);
        // Past midnight the running game keeps the mark until its next start.
        MoveClock(120);
        EXPECT_TRUE(Calendar().IsClaimed());
        SetClock(c.start);
        Restart<DailyRewardService>();
        EXPECT_EQ(!Calendar().IsClaimed(), c.claimable) << c.claim.ToString() << " -> " << c.start.ToString();
        // No penalty for missed dates: the next day follows the claimed one.
        EXPECT_EQ(Calendar().CurrentDay(), c.claimable ? 3 : 2);
    }
}

TEST_F(DailyRewardServiceTest, ClaimingTheLastDayWrapsToTheFirstOnTheNextDate) {
    const DateTime claim(2026, 8, 31, 20, 0, 0);
    StartWith(6, false, DateTime(2026, 8, 30, 8, 0, 0), claim);
    Calendar().Claim();
    EXPECT_EQ(Calendar().CurrentDay(), 6);
    Restart<DailyRewardService>();
    EXPECT_EQ(Calendar().CurrentDay(), 6);
    EXPECT_TRUE(Calendar().IsClaimed());
    SetClock(DateTime(2026, 9, 1, 7, 0, 0));
    Restart<DailyRewardService>();
    EXPECT_FALSE(Calendar().IsClaimed());
    EXPECT_EQ(Calendar().CurrentDay(), 0);
    Pause();
    EXPECT_EQ(SavedText("DailyRewardData"), "{\"_currentDay\":0,\"_isClaimed\":false,\"_claimedDate\":" +
                                                std::to_string(claim.Ticks()) + ",\"Version\":0}");
}

}  // namespace
