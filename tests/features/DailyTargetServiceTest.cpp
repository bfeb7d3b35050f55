/*
 * Checks how daily missions gain progress from what happens elsewhere in the game. The tests put
 * missions into the saved record, then spend coins, use boosters, win levels or fire a wheel spin,
 * and the running service turns those changes into progress on the matching missions. Colour
 * missions are the exception and are advanced by a direct call. The service has to be started
 * before the actions, and progress adds up across them because they share one record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "features/dailytarget/DailyTargetService.h"
#include "framework/core/Core.h"
#include "framework/services/gamestate/GameStateService.h"
#include "platform/core/Random.h"
#include "support/MetaWorld.h"

using namespace testing_support;
using Kestro::DailyTarget::DailyTargetService;
using Kestro::DailyTarget::MissionKeys;
using Kestro::Services::GameState;
using Datum = Kestro::DailyTarget::Definition::DailyTargetDefinition::Datum;

namespace {

// Starts the service on a fresh world and gives the player enough stock to spend. The static
// helpers act through the same currency, booster, state and event paths as the game, so the
// service is not called directly.
class DailyTargetServiceTest : public MetaWorld {
protected:
    void SetUp() override {
        MetaWorld::SetUp();
        StartRun<DailyTargetService>();
        Kestro::Services::ServiceContainer::RegisterService<Kestro::Services::IGameStateService,
                                                            Kestro::Services::GameStateService>();
        // Enough for the 1100 coins and the few boosters the tests use up. It is granted before
        // any mission is set, so it cannot count towards one.
        DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 5000);
        for (BoosterType type : AllBoosterTypes) DataShortcut::Booster().AddBooster(type, 5, true);
    }
    // Progress is left at its default, so a mission starts from nothing. The booster type matters
    // only to USE_BOOSTER missions.
    static Datum Mission(MissionKeys key, int require, BoosterType booster = BoosterType::UNDO) {
        Datum d;
        d.missionKey = key;
        d.additionalType = booster;
        d.targets.require = require;
        return d;
    }
    // A reference to the live list: assigning to it replaces the missions that the service
    // advances.
    static std::vector<Datum>& Missions() { return DataShortcut::DailyTarget().DailyTargetItemData; }
    // What the win flow and the wheel popup do.
    static void WinLevel() {
        // Going back to PLAYING first makes each call a new change into WIN, so several wins in a
        // row are counted one by one.
        Core::State().ChangeState(GameState::PLAYING);
        Core::State().ChangeState(GameState::WIN);
    }
    static void Spin() { Kestro::Services::ServiceCache::EventBus().Fire(Kestro::LuckyWheel::LuckyWheelSpinEvent{}); }
    // A negative amount is a use; a positive one is a gift and must not count.
    static void UseBooster(BoosterType type) { DataShortcut::Booster().AddBooster(type, -1, false); }
    static void SpendCoins(int coins) { DataShortcut::Currency().AddCurrency(CurrencyType::Coin, -coins, true); }
};

TEST_F(DailyTargetServiceTest, MissionsAdvanceFromTheEventsOfTheirKindOnly) {
    // The order matters: each progress list below follows it position by position.
    Missions() = {Mission(MissionKeys::USE_BOOSTER, 2, BoosterType::UNDO),
                  Mission(MissionKeys::USE_BOOSTER, 2, BoosterType::MAGNET),
                  Mission(MissionKeys::USE_ANY_BOOSTER, 3),
                  Mission(MissionKeys::COMPLETE_LEVEL, 2),
                  Mission(MissionKeys::WIN_STREAK, 3),
                  Mission(MissionKeys::SPIN, 1),
                  Mission(MissionKeys::SPEND_COINS, 1000),
                  Mission(MissionKeys::COLLECT_NUTS, 1)};
    // Red is the colour that the direct updates at the end are matched against.
    Missions()[7].additionalColor = "Red";
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> progress;
    };
    // Each list is the running total after its step, not the step's own gain. A completed mission
    // stops counting, so the third undo leaves the first at 2 of 2. Coins may overshoot in one go,
    // 500 and 600 giving 1100 of 1000. The win streak goes on past its 3 to 4, while
    // COMPLETE_LEVEL stays at 2.
    const Step steps[] = {
        {"an undo used", [] { UseBooster(BoosterType::UNDO); }, {1, 0, 1, 0, 0, 0, 0, 0}},
        {"boosters and coins received",
         [] {
             DataShortcut::Booster().AddBooster(BoosterType::MAGNET, 2, false);
             DataShortcut::Currency().AddCurrency(CurrencyType::Coin, 300, false);
             // A change of zero is neither spending nor receiving.
             DataShortcut::Currency().AddCurrency(CurrencyType::Coin, 0, false);
         },
         {1, 0, 1, 0, 0, 0, 0, 0}},
        {"500 coins spent", [] { SpendCoins(500); }, {1, 0, 1, 0, 0, 0, 500, 0}},
        {"gems, tickets and lives spent",
         [] {
             for (CurrencyType type : {CurrencyType::Gem, CurrencyType::SpinTicket, CurrencyType::Live})
                 DataShortcut::Currency().AddCurrency(type, -1, true);
         },
         {1, 0, 1, 0, 0, 0, 500, 0}},
        {"600 more coins spent", [] { SpendCoins(600); }, {1, 0, 1, 0, 0, 0, 1100, 0}},
        {"a magnet and two undos used",
         [] {
             UseBooster(BoosterType::MAGNET);
             UseBooster(BoosterType::UNDO);
             UseBooster(BoosterType::UNDO);
         },
         {2, 1, 3, 0, 0, 0, 1100, 0}},
        {"a spin", [] { Spin(); }, {2, 1, 3, 0, 0, 1, 1100, 0}},
        {"a second spin", [] { Spin(); }, {2, 1, 3, 0, 0, 1, 1100, 0}},
        {"four levels won",
         [] {
             for (int i = 0; i < 4; ++i) WinLevel();
         },
         {2, 1, 3, 2, 4, 1, 1100, 0}},
    };
    for (const auto& step : steps) {
        step.act();
        std::vector<int> progress;
        for (const auto& m : Missions()) progress.push_back(m.progress);
        EXPECT_EQ(progress, step.progress) << step.what;
    }
    std::vector<bool> completed;
    for (const auto& m : Missions()) completed.push_back(m.isCompleted);
    // Still open are the magnet mission, at 1 of 2, and the colour mission. The inner parentheses
    // keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(completed, (std::vector<bool>{true, false, true, true, true, true, true, false}));
    // The colour mission advances only through its own update, for its own colour.
    Core::Get<DailyTargetService>().UpdateDailyTarget(MissionKeys::COLLECT_NUTS, "Blue", 1);
    // Blue does not match the mission's Red, so the call changes nothing.
    EXPECT_EQ(Missions()[7].progress, 0);
    Core::Get<DailyTargetService>().UpdateDailyTarget(MissionKeys::COLLECT_NUTS, "Red", 1);
    EXPECT_TRUE(Missions()[7].isCompleted);
}

TEST_F(DailyTargetServiceTest, TheDaysDrawnMissionsAdvanceAndSurviveARestart) {
    // A fixed seed makes the draw the same on every run.
    engine::Random::InitState(3);
    DataShortcut::DailyTarget().CreatDailyTargetData(Core::Definition().DailyTarget());
    ASSERT_EQ(Missions().size(), 3u);
    // One action for each source of events, so whichever kinds were drawn have something to count.
    UseBooster(BoosterType::UNDO);
    WinLevel();
    Spin();
    SpendCoins(100);
    auto expected = [](const Datum& m) {
        switch (m.missionKey) {
            case MissionKeys::SPEND_COINS: return 100;
            // Only a mission for the undo gains from the undo; one drawn for another booster stays
            // at 0.
            case MissionKeys::USE_BOOSTER: return m.additionalType == BoosterType::UNDO ? 1 : 0;
            default: return 1;
        }
    };
    std::vector<int> progress;
    for (const auto& m : Missions()) {
        EXPECT_EQ(m.progress, expected(m)) << static_cast<int>(m.missionKey);
        progress.push_back(m.progress);
    }
    // The progress has to come back from saved data, so it is compared with the list noted before
    // the restart.
    Restart<DailyTargetService>();
    std::vector<int> read;
    for (const auto& m : Missions()) read.push_back(m.progress);
    EXPECT_EQ(read, progress);
    // An empty day takes every event without effect.
    Missions().clear();
    SpendCoins(10);
    Spin();
    UseBooster(BoosterType::SHUFFLE);
    // Events must not add missions to a day that has none.
    EXPECT_TRUE(Missions().empty());
}

}  // namespace
