// What a player meets through the real launcher and the scripted driver: the shop's close button
// in every scroll position, scrolling by drags, popups opened from popups on top, and the
// development shortcut keys only with --dev.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/data/DataService.h"
#include "framework/data/GameData.h"
#include "framework/serialization/Json.h"
#include "platform/core/DateTime.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using Kestro::Json::Value;

// Save, script and dumps all lie in one temporary folder, which is also the launcher's data
// folder. A test may first store a save, then runs a script and reads the dumps that script wrote.
// A later run in the same test finds the earlier one's save unless it is stored anew.
class InputLauncherTest : public ::testing::Test {
protected:
    // Coins and lives in the save before the run, the missing lives refilling past the run's clock.
    void StoreCoinsAndLives(int coins, int lives) {
        // The save is built with the game's own data types and written straight to the database,
        // so no earlier run is needed to create it.
        GameData entry;
        SaveDataContainer currency;
        // For no coins and three lives this gives
        // {"_currencies":{"0":0,"1":0,"200":0,"110":3},"Version":1}.
        currency._json = R"({"_currencies":{"0":)" + std::to_string(coins) + R"(,"1":0,"200":0,"110":)" +
                         std::to_string(lives) + R"(},"Version":1})";
        entry.data.Set("CurrencyData", std::move(currency));
        SaveDataContainer live;
        // The refill ends at 10:20, twenty minutes after the 10:00 that Run sets as the clock, so
        // it cannot fall due during these short scripts and change the number of lives.
        live._json = R"({"RefillEndTime":)" + std::to_string(engine::DateTime(2026, 5, 1, 10, 20, 0).Ticks()) +
                     R"(,"IsRefilling":true,"IsInfinite":false,"InfiniteLiveEndTime":0})";
        entry.data.Set("LiveData", std::move(live));
        // The store is local and gone when this method returns, before Run starts the launcher on
        // the same folder.
        engine::KeyValueStore store(engine::SaveDatabase::Open(data.Path()));
        // A failed ASSERT ends this method only, and the calling test goes on to its run.
        ASSERT_TRUE(store.Set(DataService::SaveKey, entry.ToText()).ok);
    }
    testing_support::LaunchResult Run(const std::string& scene, const std::string& lines,
                                      std::vector<std::string> extra = {}) {
        // The script has the same name on every call and is overwritten each time. The test of bad
        // lines looks for that name in the launcher's error text.
        const std::string script = (data.Path() / "run.txt").string();
        std::ofstream(script) << lines;
        std::vector<std::string> args = {"--headless",          "--scene",  scene, "--clock",
                                         "2026-05-01T10:00:00", "--seed",   "3",   "--data-dir",
                                         data.Path().string(),  "--script", script};
        // The caller's own options, such as --dev, go after the common ones.
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::Launch(args);
    }
    Value Dump(const std::string& name) {
        std::ifstream in(data.Path() / name);
        return Value::parse(in, nullptr, false);
    }
    // The open panel of that id in the dump, or null.
    static const Value* OpenPanel(const Value& dump, const std::string& id) {
        // The result points into the dump, so it may be used only while that dump is alive.
        for (const Value& panel : dump["panels"])
            if (panel["id"] == id) return &panel;
        return nullptr;
    }
    // The topmost open panel below the curtain's layer.
    static std::string TopPanel(const Value& dump) {
        // The last panel that qualifies wins, so the answer relies on the dump listing panels from
        // bottom to top. Orders of 700 and above are left out, and a dump without a lower panel
        // gives an empty string.
        std::string top;
        for (const Value& panel : dump["panels"])
            if (panel["sortingOrder"].get<int>() < 700) top = panel["id"].get<std::string>();
        return top;
    }
    // Takes the first object that has a scroll position and copies its numbers. A panel without
    // one gives an empty list, so the size has to be checked before indexing.
    static std::vector<float> ScrollOf(const Value& panel) {
        for (const Value& object : panel["objects"])
            if (object.contains("scroll")) return object["scroll"].get<std::vector<float>>();
        return {};
    }
    // Ends with a slash so that a file name can be appended directly.
    std::string Dir() const { return data.Path().string() + "/"; }

    testing_support::TempDir data;
};

}  // namespace

TEST_F(InputLauncherTest, TheShopOpenedOnItsCoinsClosesByItsCloseButton) {
    // The shop is opened through the add button in the level and not by a panel command, because
    // that way in is what scrolls it to the coins.
    auto run = Run("Game", "frames 150\ntap Game _addButton\nwait 1.5\ndump " + Dir() +
                               "open.json\ntap Shop _closeButton\nwait 1\ndump " + Dir() + "closed.json\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const Value open = Dump("open.json");
    const Value* shop = OpenPanel(open, "Shop");
    ASSERT_NE(shop, nullptr) << open.dump(1);
    const std::vector<float> at = ScrollOf(*shop);
    // Guards the index below: a shop without a scroll position would give an empty list.
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(at[1], 0.99f) << "scrolled down to the coins";
    EXPECT_EQ(OpenPanel(Dump("closed.json"), "Shop"), nullptr) << "the close button took the tap";
}

TEST_F(InputLauncherTest, ADragScrollsTheShopAndItGlidesOnAfterTheFingerLetsGo) {
    // The second dump follows the drag with no wait between them, so it holds the position at
    // release. The third comes two seconds later, and the difference between the two is the glide.
    auto run = Run("Home", "frames 150\npanel Shop\nwait 1\ndump " + Dir() + "top.json\ndrag Shop _scrollRect 0 500\n" +
                               "dump " + Dir() + "let-go.json\nwait 2\ndump " + Dir() + "settled.json\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The dump is a temporary here. That works because ScrollOf copies the numbers out before the
    // statement ends, while a kept panel pointer would be left dangling.
    const auto top = ScrollOf(*OpenPanel(Dump("top.json"), "Shop"));
    const auto letGo = ScrollOf(*OpenPanel(Dump("let-go.json"), "Shop"));
    const auto settled = ScrollOf(*OpenPanel(Dump("settled.json"), "Shop"));
    ASSERT_EQ(top.size(), 2u);
    // The vertical position is 1 at the top and falls towards 0 at the bottom, so scrolling down
    // shows as a smaller number.
    EXPECT_FLOAT_EQ(top[1], 1.0f);
    EXPECT_LT(letGo[1], top[1]) << "a finger moved up shows what lies below";
    EXPECT_LT(settled[1], letGo[1]) << "and the list glides on";
    // The glide must come to rest within the list, not past its lower end.
    EXPECT_GE(settled[1], 0.0f);
}

// Each pair a player reaches where the second screen's own order lies below the first's.
TEST_F(InputLauncherTest, AScreenOpenedFromAPopupShowsAndTakesTouchesAboveIt) {
    // A row reads as the steps of the script: in the scene, the opener is brought up with the
    // openWith command, its button is tapped, and the opened panel must then lie on top.
    struct Case {
        std::string scene, opener, openWith, button, opened;
    };
    const Case cases[] = {
        {"Home", "PopupMoreLives", "panel", "_buyButton", "PopupNotEnoughCoin"},
        {"Game", "PopupOutOfSpace", "popup", "m_BtnCoin", "Shop"},
    };
    for (const Case& c : cases) {
        // Stored again for each row, since the rows share one folder and the run before may have
        // changed the save. With no coins the purchase in the first row cannot go through, which
        // leads to the panel it expects.
        StoreCoinsAndLives(0, 3);
        // The first row becomes "panel PopupMoreLives", then "tap PopupMoreLives _buyButton", then
        // a tap on the _closeButton of PopupNotEnoughCoin, with a dump before and after that last
        // tap.
        auto run = Run(c.scene, "frames 150\n" + c.openWith + " " + c.opener + "\nwait 1\ntap " + c.opener + " " +
                                    c.button + "\nwait 1\ndump " + Dir() + "over.json\ntap " + c.opened +
                                    " _closeButton\nwait 1\ndump " + Dir() + "back.json\n");
        ASSERT_EQ(run.status, 0) << c.opener << "\n" << run.output;
        const Value over = Dump("over.json");
        // Compares the topmost panel and not mere presence, because a panel opened underneath its
        // opener would be listed as well.
        EXPECT_EQ(TopPanel(over), c.opened) << over.dump(1);
        const Value back = Dump("back.json");
        EXPECT_EQ(OpenPanel(back, c.opened), nullptr) << c.opened << " closed by a tap on its close button";
        // Only the upper panel may close. If the tap went through to the opener, this panel would
        // be gone too.
        EXPECT_NE(OpenPanel(back, c.opener), nullptr) << c.opener;
    }
}

TEST_F(InputLauncherTest, TheHomeShortcutKeysActOnlyInTheDevelopmentEnvironment) {
    // The same key is pressed in both runs, so --dev is the only difference in how they are
    // started.
    for (const bool dev : {true, false}) {
        auto run = Run("Home", "frames 150\nkey 6\nwait 1\ndump " + Dir() + "keys.json\n",
                       dev ? std::vector<std::string>{"--dev"} : std::vector<std::string>{});
        ASSERT_EQ(run.status, 0) << run.output;
        // With --dev the panel has to be there and without it has to be missing, so one comparison
        // covers both cases.
        EXPECT_EQ(OpenPanel(Dump("keys.json"), "Skin") != nullptr, dev) << "--dev " << dev;
    }
}

TEST_F(InputLauncherTest, BadDragAndKeyLinesFailBeforeTheRun) {
    // In turn: a drag with one number too few, a distance far out of range, a key number with two
    // digits, and a key that is no number.
    for (const std::string line : {"drag Shop _scrollRect 0", "drag Shop _scrollRect 0 1e9", "key 10", "key x"}) {
        auto run = Run("Home", line + "\n");
        // A script the launcher cannot accept ends with its own status, 3. The bad line is the
        // first in the script, hence the 1 after the file name.
        EXPECT_EQ(run.status, 3) << line << "\n" << run.output;
        EXPECT_NE(run.output.find("run.txt:1:"), std::string::npos) << run.output;
    }
}

TEST_F(InputLauncherTest, AHeadlessRunWithNoEndKeepsToRealTimeAndSaysSo) {
    // Run always passes a script, which would give the launcher an end, so the command is put
    // together here. The timeout sends TERM after two seconds, and 2>&1 brings the error output
    // into the pipe, which carries standard output only.
    const std::string command = "timeout -s TERM 2 " + testing_support::LauncherPath() +
                                " --headless --scene Home --data-dir '" + data.Path().string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // Reads until the pipe is closed, so the loop lasts as long as the launcher does. Only the n
    // bytes just read are appended, since the buffer is not terminated.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    EXPECT_NE(output.find("60 frames a second until Ctrl-C"), std::string::npos) << output;
    // The searched text is 11 characters long, so the number starts at quit + 11, and stol stops
    // at the first character that is no digit: "quit after 118 frames" would give 118.
    const auto quit = output.find("quit after ");
    ASSERT_NE(quit, std::string::npos) << output;
    // Two seconds at 60 a second, start-up included; flat out it would be hundreds of thousands.
    EXPECT_LE(std::stol(output.substr(quit + 11)), 200) << output;
}
