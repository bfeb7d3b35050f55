/*
 * Checks the rules of the records behind the daily reward, daily missions, lucky wheel and home
 * building, working on the live records that DataShortcut hands out. The fixture starts the
 * services before each test, and the tests steer the outcome by setting the level, the fixed clock
 * and the random seed before they call a record. Some then begin another run to see that the
 * result was saved. One record serves a whole run, so what one step changes is still there for the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "support/DataWorld.h"

using namespace testing_support;
using engine::DateTime;
using Kestro::DailyTarget::MissionKeys;
using Datum = Kestro::DailyTarget::Definition::DailyTargetDefinition::Datum;
using TargetDefinition = Kestro::DailyTarget::Definition::DailyTargetDefinition;

namespace {

class FeatureRecordsTest : public DataWorld {
protected:
    void SetUp() override {
        DataWorld::SetUp();
        StartServices();
    }
    // The trophy count is what a mission adds to the day's maximum of stars, so tests can
    // recognise a draw by its sum.
    static Datum Entry(int id, MissionKeys key, int priority = 0, int trophy = 1) {
        Datum d;
        d.id = id;
        d.missionKey = key;
        d.priority = priority;
        d.targets = {1, trophy};
        return d;
    }
    // Draws on a fresh record at the level index and gives the missions drawn.
    std::vector<Datum> Draw(const TargetDefinition& definition, int level = 0) {
        auto& targets = DataShortcut::DailyTarget();
        // The draw is skipped unless a new day has begun, and the earliest possible date makes any
        // current date count as one. The level is set first too, because it decides which entries
        // may be drawn.
        targets.SavedDate = DateTime::MinValue();
        DataShortcut::Level().SetLevel(level);
        targets.CreatDailyTargetData(definition);
        return targets.DailyTargetItemData;
    }
    static std::vector<int> Ids(const std::vector<Datum>& missions) {
        std::vector<int> ids;
        for (const auto& m : missions) ids.push_back(m.id);
        return ids;
    }
};

TEST_F(FeatureRecordsTest, TheDailyRewardPopupWaitsForLevelEightOrASecondStart) {
    struct Case {
        int level, openedGameTime;
        bool claimed, shows;
    };
    // Either condition is enough: level index 7, which is the eighth level, or an opened count of
    // 2. Claiming changes the one record all cases share, so the claimed case must stay last.
    const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {6, 1, false, false},
                          {7, 0, false, true},  {0, 2, false, true},  {7, 2, true, false}};
    for (const auto& c : cases) {
        DataShortcut::Level().SetLevel(c.level);
        DataShortcut::User().openedGameTime = c.openedGameTime;
        auto& daily = DataShortcut::DailyReward();
        if (c.claimed) daily.Claim();
        EXPECT_EQ(daily.CanShowDailyRewardPopup(), c.shows) << c.level << " " << c.openedGameTime;
    }
}

TEST_F(FeatureRecordsTest, ANewDayNeedsALaterCalendarDateThanTheLastDraw) {
    struct Case {
        DateTime saved, now;
        bool newDay;
    };
    // Calendar dates decide, not hours passed: 23:00 to 00:05 is 65 minutes and a new day, while
    // 00:01 to 23:59 on one date is not. December to January checks that the year is compared
    // before month and day, which both get smaller.
    const Case cases[] = {
        {DateTime::MinValue(), DateTime(2026, 1, 1), true},
        {DateTime(2026, 1, 31, 23, 0, 0), DateTime(2026, 2, 1, 0, 5, 0), true},
        {DateTime(2025, 12, 15), DateTime(2026, 1, 10), true},
        {DateTime(2026, 3, 4, 0, 1, 0), DateTime(2026, 3, 4, 23, 59, 0), false},
        // A clock set back: a later month or day number in an earlier year is no new day.
        {DateTime(2026, 2, 10), DateTime(2025, 3, 15), false},
        {DateTime(2026, 2, 10), DateTime(2026, 1, 20), false},
    };
    auto& targets = DataShortcut::DailyTarget();
    for (const auto& c : cases) {
        engine::WallClock::SetFixed(c.now);
        targets.SavedDate = c.saved;
        EXPECT_EQ(targets.IsNewDay(), c.newDay) << c.saved.ToString() << " -> " << c.now.ToString();
    }
}

TEST_F(FeatureRecordsTest, ADayHoldsThreeMissionsOfKeysThatDoNotExcludeEachOther) {
    TargetDefinition definition;
    for (auto key : {MissionKeys::USE_ANY_BOOSTER, MissionKeys::USE_BOOSTER, MissionKeys::COMPLETE_LEVEL,
                     MissionKeys::WIN_STREAK, MissionKeys::SPIN, MissionKeys::SPEND_COINS, MissionKeys::SPEND_TICKETS,
                     MissionKeys::WATCH_VIDEO, MissionKeys::COLLECT_ANY_NUTS, MissionKeys::COLLECT_NUTS}) {
        int id = static_cast<int>(definition.entries.size()) + 1;
        // Priority is the same for all, and the trophy equals the id, from 1 to 10, so different
        // sets of missions tend to give different star sums.
        definition.entries.push_back(Entry(id, key, 0, id));
    }
    const std::vector<std::pair<MissionKeys, MissionKeys>> forbidden = {
        {MissionKeys::COLLECT_ANY_NUTS, MissionKeys::COLLECT_NUTS},
        {MissionKeys::USE_BOOSTER, MissionKeys::USE_ANY_BOOSTER},
        {MissionKeys::USE_BOOSTER, MissionKeys::SPEND_COINS},
        {MissionKeys::USE_BOOSTER, MissionKeys::WATCH_VIDEO},
        {MissionKeys::SPEND_COINS, MissionKeys::WATCH_VIDEO}};
    const std::set<std::string> colours(ColorNames::All.begin(), ColorNames::All.end());
    std::set<MissionKeys> drawnKeys;
    // Many seeds are tried because a single draw could meet the rules by luck. Each seed can be
    // repeated, and the messages name the one that failed.
    for (int seed = 0; seed < 200; ++seed) {
        engine::Random::InitState(seed);
        // Level index 30 is high enough for all ten entries to be offered, which the last check of
        // this test confirms.
        std::vector<Datum> day = Draw(definition, 30);
        ASSERT_EQ(day.size(), 3u) << seed;
        std::set<MissionKeys> keys;
        int stars = 0;
        for (const auto& m : day) {
            keys.insert(m.missionKey);
            stars += m.targets.trophy;
            if (m.missionKey == MissionKeys::COLLECT_NUTS) {
                // A mission for nuts of one colour must carry a known colour, and a missing one
                // must fail here.
                EXPECT_EQ(colours.count(m.additionalColor.value_or("")), 1u);
            }
        }
        // The set drops repeats, so three keys from three missions means no key came twice.
        EXPECT_EQ(keys.size(), 3u) << seed;
        for (const auto& [a, b] : forbidden) EXPECT_FALSE(keys.count(a) && keys.count(b)) << seed;
        EXPECT_EQ(DataShortcut::DailyTarget().starMax, stars);
        drawnKeys.insert(keys.begin(), keys.end());
    }
    // Over the 200 days every key turns up at least once, so the exclusions do not shut any of
    // them out for good.
    EXPECT_EQ(drawnKeys.size(), definition.entries.size());
}

TEST_F(FeatureRecordsTest, EachKeyOffersItsSmallestPriorityEntryAmongThoseTheLevelAllows) {
    TargetDefinition definition;
    definition.entries = {Entry(1, MissionKeys::COMPLETE_LEVEL, 5, 3), Entry(2, MissionKeys::COMPLETE_LEVEL, 1, 11),
                          Entry(3, MissionKeys::SPIN, 2, 1), Entry(4, MissionKeys::SPIN, 0, 2)};
    // Entry 2 has the better priority, 1 against 5, but is not offered below level index 20, so
    // entry 1 takes its place at 0 and 19. SPIN gives entry 4 at either level, as 0 beats 2.
    for (int level : {0, 19}) {
        std::vector<int> ids = Ids(Draw(definition, level));
        // The order of the draw is random, so the ids are sorted before comparing.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{1, 4})) << level;
    }
    std::vector<int> ids = Ids(Draw(definition, 20));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{2, 4}));
    // One key gives one mission.
    definition.entries = {Entry(5, MissionKeys::SPIN, 3), Entry(6, MissionKeys::SPIN, 1)};
    EXPECT_EQ(Ids(Draw(definition)), std::vector<int>{6});
}

TEST_F(FeatureRecordsTest, TheDrawRunsOncePerDateAndASeedRepeatsIt) {
    const TargetDefinition& shipped =
        Kestro::Services::ServiceContainer::Get<Kestro::Services::DefinitionService>().DailyTarget();
    engine::WallClock::SetFixed(DateTime(2026, 5, 1, 8, 0, 0));
    engine::Random::InitState(11);
    std::vector<int> first = Ids(Draw(shipped));
    ASSERT_EQ(first.size(), 3u);
    // Draw clears the saved date, so this is a real second draw on the same day, and the same seed
    // has to repeat it.
    engine::Random::InitState(11);
    EXPECT_EQ(Ids(Draw(shipped)), first);

    auto& targets = DataShortcut::DailyTarget();
    targets.DailyTargetItemData[0].progress = 2;
    targets.starInProgress = 4;
    engine::WallClock::SetFixed(DateTime(2026, 5, 1, 22, 0, 0));
    // Called directly and not through Draw, so the saved date stands. At 22:00 on the same date
    // nothing may change, neither the missions nor the progress made.
    targets.CreatDailyTargetData(shipped);
    EXPECT_EQ(Ids(targets.DailyTargetItemData), first);
    EXPECT_EQ(targets.DailyTargetItemData[0].progress, 2);
    EXPECT_EQ(targets.starInProgress, 4);

    // One second past midnight is enough for a new draw, which also sets stars and progress back
    // to zero.
    engine::WallClock::SetFixed(DateTime(2026, 5, 2, 0, 0, 1));
    targets.CreatDailyTargetData(shipped);
    EXPECT_EQ(targets.starInProgress, 0);
    EXPECT_EQ(targets.SavedDate, DateTime(2026, 5, 2, 0, 0, 1));
    for (const auto& m : targets.DailyTargetItemData) EXPECT_EQ(m.progress, 0);
    // The saved missions come back as they were.
    std::vector<int> drawn = Ids(targets.DailyTargetItemData);
    // Copied out before the run ends, since targets refers to a record of the old run.
    int starMax = targets.starMax;
    NextRun();
    EXPECT_EQ(Ids(DataShortcut::DailyTarget().DailyTargetItemData), drawn);
    EXPECT_EQ(DataShortcut::DailyTarget().starMax, starMax);
    EXPECT_EQ(DataShortcut::DailyTarget().SavedDate, DateTime(2026, 5, 2, 0, 0, 1));
}

TEST_F(FeatureRecordsTest, DailyTargetsAndTheWheelOpenAtTheirLevels) {
    // Level index 8 is still closed and 9 opens the missions. The wheel is open from index 0.
    DataShortcut::Level().SetLevel(8);
    EXPECT_FALSE(DataShortcut::DailyTarget().IsUnlocked());
    DataShortcut::Level().SetLevel(9);
    EXPECT_TRUE(DataShortcut::DailyTarget().IsUnlocked());
    DataShortcut::Level().SetLevel(0);
    EXPECT_TRUE(DataShortcut::LuckyWheel().IsUnlocked());
}

TEST_F(FeatureRecordsTest, EveryTicketThatArrivesPutsTheNextFreeOneTwelveHoursOut) {
    auto& wheel = DataShortcut::LuckyWheel();
    engine::WallClock::SetFixed(DateTime(2026, 7, 1, 9, 0, 0));
    wheel.ClaimFreeTicket();
    EXPECT_TRUE(wheel.FirstSpinTicketGranted);
    EXPECT_EQ(wheel.NextSpinDate, DateTime(2026, 7, 1, 21, 0, 0));
    // A ticket bought while waiting postpones the free one.
    engine::WallClock::SetFixed(DateTime(2026, 7, 1, 10, 0, 0));
    wheel.ClaimFreeTicket();
    // The twelve hours count from the moment of the claim. Added to the date already set, they
    // would have given 09:00 on the next day.
    EXPECT_EQ(wheel.NextSpinDate, DateTime(2026, 7, 1, 22, 0, 0));
    int tickets = DataShortcut::Currency().GetCurrency(CurrencyType::SpinTicket);
    wheel.ClaimRewards();
    EXPECT_EQ(Count("Claim Lucky Spin Reward"), 1u);
    // Claiming the reward leaves the number of spin tickets as it was.
    EXPECT_EQ(DataShortcut::Currency().GetCurrency(CurrencyType::SpinTicket), tickets);
    NextRun();
    EXPECT_EQ(DataShortcut::LuckyWheel().NextSpinDate, DateTime(2026, 7, 1, 22, 0, 0));
    EXPECT_TRUE(DataShortcut::LuckyWheel().FirstSpinTicketGranted);
}

TEST_F(FeatureRecordsTest, BuildingPartsFillAndCompleteInOrder) {
    HomeBuildingData& home = DataShortcut::HomeBuilding();
    EXPECT_TRUE(home.FillStatus.empty());
    home.InitializeFillStatus();
    ASSERT_EQ(home.FillStatus.size(), 3u);
    for (const auto& fill : home.FillStatus) {
        ASSERT_EQ(fill.Size(), 1u);
        // Each building starts with one entry for part 0, which holds a count and a fill amount,
        // both zero.
        EXPECT_EQ(fill.Items()[0].first, 0);
        EXPECT_EQ(fill.Items()[0].second, std::make_pair(0, 0.0f));
    }
    // With the flag false the amount is added, so twelve calls give a count of 12 and a fill close
    // to 1. The check allows a small error because a twelfth is not exact in a float.
    for (int i = 0; i < 12; ++i) home.UpdateFillStatus(1.0f / 12, false, 1);
    EXPECT_EQ(home.FillStatus[0].Find(0)->first, 12);
    EXPECT_NEAR(home.FillStatus[0].Find(0)->second, 1.0f, 1e-5f);
    // With the flag true the fill is set to 1.15 instead of added to, and the count stays at 12 in
    // spite of the -1.
    home.UpdateFillStatus(1.15f, true, -1);
    EXPECT_EQ(*home.FillStatus[0].Find(0), std::make_pair(12, 1.15f));

    // Parts built per call, building by building; the last one keeps counting.
    struct Step {
        int calls, building;
        std::vector<int> built;
    };
    // The buildings have 12, 12 and 8 parts. Eleven calls stay in building 0, the twelfth
    // completes it and moves the index to 1, and twelve more lead to building 2. There is no
    // building after that, so nine calls count to 9, past its total of 8.
    const Step steps[] = {{11, 0, {11, 0, 0}}, {1, 1, {12, 0, 0}}, {12, 2, {12, 12, 0}}, {9, 2, {12, 12, 9}}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.calls; ++i) home.UpdateBuildingProgress();
        EXPECT_EQ(home.CurrentBuildingIndex, step.building);
        EXPECT_EQ(home.TotalBuildingBuilt, step.built);
    }
    home.InitializeDictFill();
    // The new entry belongs to the current building, 2, and to its next part, 9, which is the
    // number already built.
    EXPECT_EQ(*home.FillStatus[2].Find(9), std::make_pair(0, 0.0f));
}

TEST_F(FeatureRecordsTest, ASavedBuildingIndexOutsideTheListsChangesNothing) {
    // Two texts have an index outside any list. In the third the index 0 looks valid, but the list
    // of built parts is empty, so the index has to be checked against that list too.
    for (const char* text : {R"({"CurrentBuildingIndex":5})", R"({"CurrentBuildingIndex":-1})",
                             R"({"TotalBuildingBuilt":[],"CurrentBuildingIndex":0})"}) {
        // Ends the run begun by the fixture or the previous case, so that its closing save cannot
        // replace the entry stored next.
        EndRun();
        StoreEntry({{"HomeBuildingData", text}});
        StartServices();
        HomeBuildingData& home = DataShortcut::HomeBuilding();
        std::vector<int> built = home.TotalBuildingBuilt;
        // Clears the messages of loading, so the console holds just those of the three calls
        // below.
        console->Clear();
        home.InitializeDictFill();
        home.UpdateFillStatus(0.5f, false, 1);
        home.UpdateBuildingProgress();
        EXPECT_EQ(home.TotalBuildingBuilt, built) << text;
        // Each change it stops is said, with the index it met.
        const std::string index = std::to_string(home.CurrentBuildingIndex);
        // The expected lines follow the order of the calls above, one for each stopped change.
        std::vector<std::string> said;
        for (const char* operation : {"InitializeDictFill", "UpdateFillStatus", "UpdateBuildingProgress"})
            said.push_back(std::string("HomeBuildingData.") + operation + ": building index " + index +
                           " is outside the saved lists; nothing changes");
        EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error), said) << text;
        // A fill of 0.5 would show here if it had been written anywhere. A record with no fill
        // entries passes as well.
        for (const auto& fill : home.FillStatus)
            for (const auto& [part, value] : fill.Items()) EXPECT_EQ(value, std::make_pair(0, 0.0f)) << text;
    }
}

}  // namespace
