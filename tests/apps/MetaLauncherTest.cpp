// The meta game's records as the real launcher reads and saves them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/data/DataService.h"
#include "framework/data/GameData.h"
#include "platform/core/DateTime.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

// Each test writes a save into a temporary data folder, runs the real launcher on that folder,
// then opens the save again and compares its records as text. The folder is the only thing the
// steps share, so Store must come before the launch and Saved after it. Expected texts are compact
// JSON, where member order counts as much as the values.
class MetaLauncherTest : public ::testing::Test {
protected:
    // Builds a whole save from the given records and puts it under the one save key, so a record
    // that isn't listed is absent from it. The assertion leaves only this helper when it fails;
    // the calling test goes on.
    void Store(const std::vector<std::pair<std::string, std::string>>& records) {
        GameData entry;
        for (const auto& [key, text] : records) {
            SaveDataContainer container;
            container._json = text;
            entry.data.Set(key, std::move(container));
        }
        // The store is a local, destroyed when the helper returns and so before the launcher is
        // started on the same folder.
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        ASSERT_TRUE(store.Set(DataService::SaveKey, entry.ToText()).ok);
    }
    // A missing save or record comes back as a marker text instead of failing here, so the
    // caller's comparison prints which of the two was missing.
    std::string Saved(const std::string& key) {
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        engine::ReadResult read = store.Get(DataService::SaveKey);
        if (read.status != engine::ReadStatus::Found) return "<no save>";
        GameData saved = GameData::FromText(read.value);
        const SaveDataContainer* container = saved.data.Find(key);
        return container != nullptr && container->_json ? *container->_json : "<no " + key + ">";
    }
    testing_support::TempDir data;
};

TEST_F(MetaLauncherTest, ARefillThatEndedWhileTheGameWasClosedPaysOutAtStartUp) {
    // Taken from the real clock, since this launch passes no --clock.
    std::int64_t ended = engine::DateTime::Now().AddHours(-2).Ticks();
    // Key 110 holds the lives: 2 before the launch, 5 expected after it.
    Store({{"CurrencyData", R"({"_currencies":{"0":0,"1":0,"200":0,"110":2},"Version":1})"},
           {"LiveData", R"({"RefillEndTime":)" + std::to_string(ended) +
                            R"(,"IsRefilling":true,"IsInfinite":false,"InfiniteLiveEndTime":0})"}});
    auto run = testing_support::Launch(
        {"--headless", "--scene", "Home", "--frames", "300", "--data-dir", data.Path().string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Saved("LiveData"),
              R"({"RefillEndTime":0,"IsRefilling":false,"IsInfinite":false,"InfiniteLiveEndTime":0})");
    // Only the lives entry is looked for; the other currencies are left unchecked.
    EXPECT_NE(Saved("CurrencyData").find(R"("110":5)"), std::string::npos) << Saved("CurrencyData");
}

TEST_F(MetaLauncherTest, TheDailyRewardIsClaimableAgainOnlyAtAStartOnALaterDate) {
    struct Case {
        double claimedDaysAgo;
        bool claimable;
    };
    // A claim dated after today is a clock set back: no second claim.
    const Case cases[] = {{2, true}, {0, false}, {-3, false}};
    for (const auto& c : cases) {
        // The sign is turned: 2 gives a claim two days old, 0 one made just now, and -3 becomes
        // AddDays(3), a claim three days ahead.
        std::int64_t claimed = engine::DateTime::Now().AddDays(-c.claimedDaysAgo).Ticks();
        // The save is written again in each round, so the outcome of one case doesn't reach the
        // next.
        Store({{"DailyRewardData", R"({"_currentDay":4,"_isClaimed":true,"_claimedDate":)" + std::to_string(claimed) +
                                       R"(,"Version":0})"}});
        auto run = testing_support::Launch(
            {"--headless", "--scene", "Home", "--frames", "120", "--data-dir", data.Path().string()});
        ASSERT_EQ(run.status, 0) << run.output;
        // The day and the claim date must come back unchanged; _isClaimed alone may differ.
        EXPECT_EQ(Saved("DailyRewardData"), std::string(R"({"_currentDay":4,"_isClaimed":)") +
                                                (c.claimable ? "false" : "true") + R"(,"_claimedDate":)" +
                                                std::to_string(claimed) + R"(,"Version":0})")
            << c.claimedDaysAgo;
    }
}

TEST_F(MetaLauncherTest, ALifeLostAtTheClocksStartIsBackInTheSaveFifteenHundredSecondsLater) {
    // The save of a run that lost a life at the clock's start: 4 lives, the refill running.
    const engine::DateTime lost(2026, 6, 1, 10, 0, 0);
    struct Case {
        int clockMove;
        std::string live;
        const char* lives;
    };
    // The refill ends 1500 seconds after the clock's start. A move of 1400 plus the script's two
    // waits of 2 seconds reaches about 1404, so the refill still runs and the lives stay at 4; a
    // move of 1500 passes the end and gives 5.
    const Case cases[] = {
        {1400,
         R"({"RefillEndTime":)" + std::to_string(lost.AddSeconds(1500).Ticks()) +
             R"(,"IsRefilling":true,"IsInfinite":false,"InfiniteLiveEndTime":0})",
         R"("110":4)"},
        {1500, R"({"RefillEndTime":0,"IsRefilling":false,"IsInfinite":false,"InfiniteLiveEndTime":0})", R"("110":5)"},
    };
    for (const auto& c : cases) {
        Store({{"CurrencyData", R"({"_currencies":{"0":0,"1":0,"200":0,"110":4},"Version":1})"},
               {"LiveData", R"({"RefillEndTime":)" + std::to_string(lost.AddSeconds(1500).Ticks()) +
                                R"(,"IsRefilling":true,"IsInfinite":false,"InfiniteLiveEndTime":0})"}});
        std::string script = (data.Path() / "lives.txt").string();
        // The driver quits once its last line has run, so a line follows the last wait.
        std::ofstream(script) << "wait 2\nclock +" << c.clockMove << "\nwait 2\nframes 1\n";
        // The clock starts at the same moment as `lost`, which makes the script's clock move count
        // from the lost life.
        auto run = testing_support::Launch({"--headless", "--scene", "Home", "--clock", "2026-06-01T10:00:00",
                                            "--script", script, "--data-dir", data.Path().string()});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Saved("LiveData"), c.live) << c.clockMove;
        EXPECT_NE(Saved("CurrencyData").find(c.lives), std::string::npos) << Saved("CurrencyData");
    }
}

}  // namespace
