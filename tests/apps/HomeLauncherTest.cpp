// The home scene as the launcher runs it: the home screen from a save, the play button into the
// level, and the flower's petals going into the building after a won level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/Json.h"
#include "support/Launch.h"
#include "support/SavedRecords.h"
#include "support/TempDir.h"

namespace {

// Every launch of a test works on the same data folder. That lets a test play one run, change the
// saved records between runs and see in the next run what the launcher makes of them. Scripts and
// dumps lie beside that folder, in the same temporary directory.
class HomeLauncherTest : public ::testing::Test {
protected:
    // The arguments are taken by value because the common ones are put in front of the caller's.
    // The fixed seed keeps chance from changing the outcome between runs.
    testing_support::LaunchResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--headless", "--data-dir", data.string(), "--seed", "3"});
        return testing_support::Launch(args);
    }
    // Returns the full path, ready to follow --script. The file is closed before the return, so
    // the launcher finds it complete.
    std::string Script(const std::string& name, const std::string& text) {
        const std::string path = (dir.Path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Takes the bare file name, while the script that wrote the dump was given the full path to
    // the same file.
    Kestro::Json::Value Dump(const std::string& name) {
        std::ifstream in(dir.Path() / name);
        std::stringstream text;
        text << in.rdbuf();
        return Kestro::Json::Value::parse(text.str());
    }
    // The result points into the dump passed in. A dump that is not kept in a variable may only be
    // compared with null in the same statement.
    static const Kestro::Json::Value* Panel(const Kestro::Json::Value& dump, const std::string& id) {
        for (const auto& panel : dump["panels"])
            if (panel["id"] == id) return &panel;
        return nullptr;
    }
    // Matching the end of the path lets a caller tell apart objects with the same last name:
    // coinCurrency/_quantityText and gemCurrency/_quantityText differ only in their parent. The
    // first match that has a text wins, and a missing one gives "(none)", which shows up readably
    // in a failed comparison.
    static std::string TextOf(const Kestro::Json::Value& panel, const std::string& pathEnd) {
        for (const auto& object : panel["objects"]) {
            const std::string path = object["path"].get<std::string>();
            // The length test has to come first: for a path shorter than the ending the unsigned
            // subtraction would wrap round to a huge position.
            if (path.size() >= pathEnd.size() &&
                path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0 && object.contains("text"))
                return object["text"].get<std::string>();
        }
        return "(none)";
    }
    Kestro::Json::Value Record(const std::string& key) { return testing_support::SavedRecord(data, key); }
    // Rewrites one saved record's member.
    void Edit(const std::string& key, const std::string& member, const Kestro::Json::Value& value) {
        // A failed ASSERT leaves only this helper, not the test that called it. The key in the
        // message tells which record could not be changed.
        ASSERT_TRUE(testing_support::EditSavedRecord(data, key, member, value)) << key;
    }

    // Members are initialised in the order they are declared, so the directory must stand before
    // the data path built from it.
    testing_support::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
};

TEST_F(HomeLauncherTest, TheHomeScreenShowsTheSavedStateAndPlayStartsTheLevel) {
    // This first run is there for the save it leaves, which the two edits below change.
    ASSERT_EQ(Run({"--scene", "Home", "--frames", "30"}).status, 0);
    // With petals to spend the building panel would have the screen, as the last test shows. Zero
    // petals bring up the home screen that this test is about.
    Edit("HomeBuildingData", "TotalCollectedPeta", 0);
    // Three different amounts make a mix-up visible: the checks below expect "0" on the coin
    // counter as 250, "1" on the gem counter as 7 and "200" on the spin ticket counter as 3. The 5
    // under "110" is the number of lives, shown as FULL.
    Edit("CurrencyData", "_currencies", Kestro::Json::Value::parse(R"({"0":250,"1":7,"200":3,"110":5})"));
    const std::string home = (dir.Path() / "home.json").string();
    const std::string game = (dir.Path() / "game.json").string();
    // One script covers both scenes. The expect lines are checked while the launcher runs, and the
    // dumps keep the two moments for the checks after it. The wait after the tap gives the change
    // to the game scene time to finish.
    const auto run = Run({"--scene", "Home", "--clock", "2026-05-01T10:00:00", "--script",
                          Script("home.txt",
                                 "wait 3\n"
                                 "expect Home levelText Level 1\n"
                                 "expect Home textDailyTargetStatus Unlock Lv.10\n"
                                 "dump " +
                                     home +
                                     "\n"
                                     "tap Home battleButton\n"
                                     "wait 4\n"
                                     "expect Game m_LblLevel Level 1\n"
                                     "dump " +
                                     game + "\n")});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto before = Dump("home.json");
    EXPECT_EQ(before["scene"], "Home");
    const auto* screen = Panel(before, "Home");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(*screen, "textStatus"), "Lucky Spin");
    // The amounts show once, on the currency bar.
    const auto* bar = Panel(before, "UICurrencyHome");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TextOf(*bar, "coinCurrency/_quantityText"), "250");
    EXPECT_EQ(TextOf(*bar, "gemCurrency/_quantityText"), "7");
    EXPECT_EQ(TextOf(*bar, "spinTicketCurrency/_quantityText"), "3");
    EXPECT_EQ(TextOf(*bar, "UICurrency_Live/_quantityText"), "FULL");
    const auto after = Dump("game.json");
    EXPECT_EQ(after["scene"], "Game");
    EXPECT_EQ(after["gameState"], "PLAYING");
}

TEST_F(HomeLauncherTest, AfterAWonLevelTheFlowersPetalsGoIntoTheBuilding) {
    // This run wins a level in the same data folder, so the home run below starts with that win in
    // its save.
    const auto won = Run({"--scene", "Game", "--autoplay", "--levels", "1"});
    ASSERT_EQ(won.status, 0) << won.output;
    const std::string flower = (dir.Path() / "flower.json").string();
    const auto run = Run({"--scene", "Home", "--verbose", "--script",
                          Script("flower.txt",
                                 "wait 3\n"
                                 "dump " +
                                     flower +
                                     "\n"
                                     "touch HomePetal\n"
                                     "wait 4\n")});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Panel(Dump("flower.json"), "Home"), nullptr) << "the flower has the screen";
    // The record is read from the save after the launcher has ended, so these checks cover what
    // was stored and not only what was shown.
    const auto record = Record("HomeBuildingData");
    EXPECT_GT(record["Flower"].get<int>(), 0) << "the won level's flowers";
    // The save starts with 999 petals, so anything below that means the touch has spent some.
    const int left = record["TotalCollectedPeta"].get<int>();
    EXPECT_LT(left, 999);
    // What left the store must have arrived in the building: with 960 petals left, the first part
    // has to hold exactly 39.
    EXPECT_EQ(record["FillStatus"][0]["0"]["Item1"].get<int>(), 999 - left) << record.dump();
    EXPECT_GT(record["FillStatus"][0]["0"]["Item2"].get<float>(), 0.0f);
}

TEST_F(HomeLauncherTest, PetalsToSpendOpenTheBuildingPanelAndTheHomeScreenFollowsWhenTheyRunOut) {
    const std::string fresh = (dir.Path() / "fresh.json").string();
    // No run has used this data folder yet, so the panel shows the game's own starting values.
    const auto first =
        Run({"--scene", "Home", "--verbose", "--script", Script("fresh.txt", "wait 3\ndump " + fresh + "\n")});
    ASSERT_EQ(first.status, 0) << first.output;
    // The panel may not be reported as missing in the log, which is why this run is verbose.
    EXPECT_EQ(first.output.find("No panel PanelBuilding"), std::string::npos) << first.output;
    // The building pointer leads into this value, so the dump needs a name of its own.
    const auto start = Dump("fresh.json");
    const auto* building = Panel(start, "PanelBuilding");
    ASSERT_NE(building, nullptr) << start.dump();
    EXPECT_EQ((*building)["state"], "Opened");
    EXPECT_EQ(TextOf(*building, "_petalText"), "999");
    EXPECT_EQ(TextOf(*building, "_prompt"), "Tap to build!");
    EXPECT_EQ(TextOf(*building, "_progressText"), "Building 1: 0/12 parts");
    EXPECT_NE(Panel(start, "UICurrencyHome"), nullptr) << "the currency bar comes with it";
    EXPECT_EQ(Panel(start, "Home"), nullptr);

    // Two petals left: one tap spends them and the home screen takes over.
    Edit("HomeBuildingData", "TotalCollectedPeta", 2);
    const std::string spent = (dir.Path() / "spent.json").string();
    // The touch comes once the scene has settled, and the longer wait afterwards covers both the
    // spending and the change of screens.
    const auto second = Run(
        {"--scene", "Home", "--script", Script("spent.txt", "wait 3\ntouch HomePetal\nwait 6\ndump " + spent + "\n")});
    ASSERT_EQ(second.status, 0) << second.output;
    const auto after = Dump("spent.json");
    EXPECT_EQ(Panel(after, "PanelBuilding"), nullptr) << after.dump();
    ASSERT_NE(Panel(after, "Home"), nullptr) << after.dump();
    // The save must agree with the screen: both petals are gone from the record too.
    EXPECT_EQ(Record("HomeBuildingData")["TotalCollectedPeta"].get<int>(), 0);
}

}  // namespace
