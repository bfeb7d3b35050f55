// The daily reward and the lucky wheel popups in the real launcher, driven by a script on a set
// clock, read back from the saved game.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/data/DataService.h"
#include "framework/data/GameData.h"
#include "framework/serialization/Json.h"
#include "platform/assets/DataAssets.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using Kestro::Json::Value;

// Every Run starts the launcher as a program of its own on the same data directory, so state
// passes from one run to the next only through the saved game. Store prepares that save before a
// run and Saved reads it back afterwards.
class DailyPopupsLauncherTest : public ::testing::Test {
protected:
    // One run of the home scene on that clock with that script.
    testing_support::LaunchResult Run(const std::string& clock, const std::string& script) {
        const std::string path = (scripts.Path() / "run.txt").string();
        // The stream is a temporary, closed at the end of this statement, so the script is
        // completely written before the launcher opens it. Each run overwrites the last script.
        std::ofstream(path) << script;
        return testing_support::Launch({"--headless", "--scene", "Home", "--seed", "7", "--clock", clock, "--script",
                                        path, "--data-dir", data.Path().string()});
    }
    // Replaces the whole save: the entry starts empty, so a record not listed here is absent when
    // the launcher starts.
    void Store(const std::vector<std::pair<std::string, std::string>>& records) {
        GameData entry;
        for (const auto& [key, text] : records) {
            SaveDataContainer container;
            container._json = text;
            entry.data.Set(key, std::move(container));
        }
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        ASSERT_TRUE(store.Set(DataService::SaveKey, entry.ToText()).ok);
    }
    // Gives a null value when there is no save, no such record or no text in it.
    Value Saved(const std::string& key) {
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        engine::ReadResult read = store.Get(DataService::SaveKey);
        if (read.status != engine::ReadStatus::Found) return Value();
        const GameData saved = GameData::FromText(read.value);
        const SaveDataContainer* container = saved.data.Find(key);
        return container != nullptr && container->_json ? Value::parse(*container->_json) : Value();
    }
    // The maps are keyed by numbers written as text, so key 200 looks up "200". A missing record
    // or key counts as 0.
    static int Amount(const Value& record, const char* field, int key) {
        const std::string k = std::to_string(key);
        return record.is_object() && record[field].contains(k) ? record[field][k].get<int>() : 0;
    }
    int Coins() { return Amount(Saved("CurrencyData"), "_currencies", 0); }

    testing_support::TempDir data;
    testing_support::TempDir scripts;
};

// The tap needs the popup on screen, so the waits around it are part of the script's meaning. The
// last one leaves time for the claim to be carried out before the run ends.
const char* const ClaimWithGet =
    "wait 2\n"
    "popup DailyReward\n"
    "wait 2\n"
    "tap DailyReward _getButton\n"
    "wait 2\n";

}  // namespace

TEST_F(DailyPopupsLauncherTest, TheDailyRewardIsClaimedOnceADateAndTheNextDayAfterARestart) {
    auto first = Run("2026-05-01T10:00:00", ClaimWithGet);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(Coins(), 50) << "day 1's rewards";
    EXPECT_EQ(Saved("DailyRewardData")["_isClaimed"], true);
    EXPECT_EQ(Saved("DailyRewardData")["_currentDay"], 1);

    // The same date again: only the close button, nothing more to claim.
    auto again = Run("2026-05-01T18:00:00", ClaimWithGet);
    // The failure is the expected result: the script taps a button that is not offered, and the
    // run ends with status 3 and names it. Eight hours have passed, but the date is the same.
    EXPECT_EQ(again.status, 3) << again.output;
    EXPECT_NE(again.output.find("_getButton"), std::string::npos) << again.output;
    EXPECT_EQ(Coins(), 50);

    // A day later, in a new run: day 2 (75 coins and an undo booster).
    auto next = Run("2026-05-01T18:00:00",
                    "clock +86400\n"
                    "wait 1\n");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(Saved("DailyRewardData")["_isClaimed"], true) << "the day changes only at a start";
    // Ten seconds past the time the previous run had moved its clock to, so the saved game never
    // sees time go backwards.
    auto restarted = Run("2026-05-02T18:00:10", ClaimWithGet);
    ASSERT_EQ(restarted.status, 0) << restarted.output;
    // 50 from day 1 plus 75 from day 2.
    EXPECT_EQ(Coins(), 125);
    EXPECT_EQ(Amount(Saved("BoosterData"), "_boosters", 0), 1);
    EXPECT_EQ(Saved("DailyRewardData")["_currentDay"], 2);
}

// Coins and gems are stored as 0, so whatever amount is found after the spin is the prize itself.
TEST_F(DailyPopupsLauncherTest, ASpinWithOneTicketSpendsItAndCreditsOneSlotsPrize) {
    // Past level 1, the first free ticket long granted and the next one hours away.
    Store({{"LevelData", R"({"Current":3})"},
           {"CurrencyData", R"({"_currencies":{"0":0,"1":0,"200":1,"110":5},"Version":1})"},
           {"LuckyWheelData", R"({"FirstSpinTicketGranted":true,"NextSpinDate":639132444000000000,"Version":0})"}});
    auto run = Run("2026-05-01T10:00:00",
                   "wait 2\n"
                   "popup PopupLuckySpin\n"
                   "wait 1\n"
                   "tap PopupLuckySpin btnSpin\n"
                   "wait 12\n"
                   // The prize is shown on the rewards popup and credited when it is closed.
                   "tap Rewards _closeButton\n"
                   "wait 2\n");
    // A tap without its target fails the run, so status 0 also shows that the wheel had stopped
    // and the rewards popup was open when the script came to close it.
    ASSERT_EQ(run.status, 0) << run.output;
    const Value currency = Saved("CurrencyData");
    const Value boosters = Saved("BoosterData");
    EXPECT_EQ(Amount(currency, "_currencies", 200), 0) << "the ticket is spent";
    // Exactly one slot's prize: the sum of what changed is one slot's amount.
    const Value wheel = Value::parse(*engine::DataAssets::LoadText("Definitions/LuckyWheelDefinition"));
    int matches = 0;
    for (const auto& slot : wheel["luckySpinItemData"]) {
        const int type = slot["type"], amount = slot["rewardAmount"];
        const bool coin = type == 0 && slot["currencyType"] == 0, gem = type == 0 && slot["currencyType"] == 1;
        const bool booster = type == 1, lives = type == 3;
        const int b = slot["boosterType"];
        // A slot fits only if coins and gems both hold exactly what it would pay. For a slot of 20
        // gems that is coins 0 and gems 20; for a booster slot both are 0 and its booster has the
        // slot's amount.
        const bool gotIt =
            (coin ? Amount(currency, "_currencies", 0) == amount : Amount(currency, "_currencies", 0) == 0) &&
            (gem ? Amount(currency, "_currencies", 1) == amount : Amount(currency, "_currencies", 1) == 0) &&
            (!booster || Amount(boosters, "_boosters", b) == amount) &&
            (!lives || Saved("LiveData")["IsInfinite"] == true);
        // The second condition drops slots of any other type, which would otherwise fit whenever
        // coins and gems are both 0.
        if (gotIt && (coin || gem || booster || lives)) ++matches;
    }
    // Two slots with the same type and amount would both count, so the prize drawn with this seed
    // must be unique on the wheel.
    EXPECT_EQ(matches, 1) << currency.dump() << " " << boosters.dump();
}
