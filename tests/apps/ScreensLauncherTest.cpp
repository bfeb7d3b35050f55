// The screens as the launcher lays them out at the phone's sizes, read from the scripted driver's
// dump: what the player sees stays on the screen and clear of its neighbours, and rewards claimed
// at home show at once on the counters the home scene shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/Json.h"
#include "platform/render/Png.h"
#include "support/Launch.h"
#include "support/SavedRecords.h"
#include "support/TempDir.h"

namespace {

using Json = Kestro::Json::Value;

// A rectangle as the dump gives it: position, then width and height.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    // The comparisons are strict, so boxes that only touch don't overlap: one from x 0 with width
    // 100 and one starting at x 100 are apart.
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    // Half a unit of slack on each side absorbs rounding: on a screen 540 wide, a right edge at
    // 540.4 passes and one at 540.6 doesn't.
    bool Inside(float width, float height) const {
        return x >= -0.5f && y >= -0.5f && x + w <= width + 0.5f && y + h <= height + 0.5f;
    }
};

// Lets the failure messages print a box with its numbers.
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "[" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "]";
}

// Gives the first panel with this id, or null when the dump has none. The pointer leads into
// `dump`, so the caller must keep that value in a local for as long as the pointer is used.
const Json* PanelIn(const Json& dump, const std::string& id) {
    for (const auto& panel : dump["panels"])
        if (panel["id"] == id) return &panel;
    return nullptr;
}

// The object whose path is `name` or ends in "/name".
const Json* ObjectIn(const Json& panel, const std::string& name) {
    for (const auto& object : panel["objects"]) {
        const std::string path = object["path"].get<std::string>();
        // The slash is part of the compared ending, so "Title" finds "Header/Title" but not
        // "BundlesTitle". When several objects match, the first in the dump wins.
        if (path == name || (path.size() > name.size() && path.ends_with("/" + name))) return &object;
    }
    return nullptr;
}

// Runs the launcher with a short script and reads back the dump and the save it leaves. All runs
// of a test share one data folder, so a later run starts from the save of an earlier one, with any
// edits made between them.
class ScreensLauncherTest : public ::testing::Test {
protected:
    // Writes the script anew for each run. The fixed seed and clock keep chance and the date from
    // changing what a test sees.
    testing_support::LaunchResult Run(const std::string& scene, const std::string& size, const std::string& script) {
        const std::string path = (dir.Path() / "run.txt").string();
        std::ofstream(path) << script;
        return testing_support::Launch({"--headless", "--scene", scene, "--seed", "3", "--clock", "2026-05-01T10:00:00",
                                        "--size", size, "--data-dir", data.string(), "--script", path});
    }
    // Reads the file the latest dump left, whichever run that was. Check the run's status first,
    // or an older dump may be read in place of the missing one.
    Json Dump() {
        std::ifstream in(dir.Path() / "dump.json");
        std::stringstream text;
        text << in.rdbuf();
        return Kestro::Json::Parse(text.str());
    }
    // The line ends in a newline but doesn't begin with one, so the script text put before it must
    // end its own last line.
    std::string DumpLine() const { return "dump " + (dir.Path() / "dump.json").string() + "\n"; }
    Json Record(const std::string& key) { return testing_support::SavedRecord(data, key); }
    // A failed edit ends only this helper; the test that called it goes on.
    void Edit(const std::string& key, const std::string& member, const Json& value) {
        ASSERT_TRUE(testing_support::EditSavedRecord(data, key, member, value)) << key;
    }
    // A player with coins, gems and tickets whose petals are spent, so the home screen shows.
    void HomeSave() {
        // A short first run makes the save, which gives the edits below records to change.
        ASSERT_EQ(Run("Home", "1080x1920", "frames 30\n").status, 0);
        Edit("HomeBuildingData", "TotalCollectedPeta", 0);
        // The keys are coins (0), gems (1), spin tickets (200) and lives (110). The whole table is
        // replaced, not merged.
        Edit("CurrencyData", "_currencies", Json::parse(R"({"0":1500,"1":25,"200":3,"110":5})"));
    }
    // Must stay declared before `data`, whose initialiser reads it: members are initialised in the
    // order they are declared.
    testing_support::TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
};

// Each entry pairs the text given to --size with the same size as numbers, used as bounds for the
// boxes.
const std::vector<std::pair<std::string, std::pair<float, float>>> PhoneSizes = {{"1080x1920", {1080.0f, 1920.0f}},
                                                                                 {"540x960", {540.0f, 960.0f}}};

// Each named object (panel id, object name) whole on the screen and none over another.
void ExpectApartAndOnScreen(const Json& dump, const std::vector<std::pair<std::string, std::string>>& names,
                            std::pair<float, float> screen, const std::string& size) {
    // Boxes are gathered first and compared afterwards. A missing panel or object ends the helper
    // at once, before any comparison is made.
    std::vector<std::pair<std::string, Box>> boxes;
    for (const auto& [panelId, name] : names) {
        const Json* panel = PanelIn(dump, panelId);
        ASSERT_NE(panel, nullptr) << size << " " << panelId;
        const Json* object = ObjectIn(*panel, name);
        ASSERT_NE(object, nullptr) << size << " " << panelId << " " << name;
        const Json& r = (*object)["rect"];
        boxes.emplace_back(name, Box{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].second.Inside(screen.first, screen.second))
            << size << " " << boxes[i].first << " " << boxes[i].second;
        // Starting after i takes each pair once and never a box with itself: seven names make 21
        // pairs.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].second.Overlaps(boxes[j].second))
                << size << " " << boxes[i].first << " " << boxes[i].second << " over " << boxes[j].first << " "
                << boxes[j].second;
    }
}

}  // namespace

TEST_F(ScreensLauncherTest, TheInGameControlsAreWholeOnThePhoneScreenAndClearOfEachOther) {
    // A copy, since the shared list is const and the landscape entry belongs to this test alone.
    // Its width is 1080 * 9 / 16 = 607.5, rounded to 608, so the dumped boxes are held to the
    // stage and not to the 1920 wide window.
    auto sizes = PhoneSizes;
    sizes.push_back({"1920x1080", {608.0f, 1080.0f}});  // a landscape window: the 9:16 stage inside it
    for (const auto& [size, screen] : sizes) {
        ASSERT_EQ(Run("Game", size, "frames 150\n" + DumpLine()).status, 0) << size;
        ExpectApartAndOnScreen(Dump(),
                               {{"Game", "m_PanelCoin"},
                                {"Game", "m_LblLevel"},
                                {"Game", "m_BtnSetting"},
                                {"Game", "m_BoosterUndo"},
                                {"Game", "m_BoosterMoreSlot"},
                                {"Game", "m_BoosterShuffle"},
                                {"Game", "m_BoosterMagnet"}},
                               screen, size);
    }
}

TEST_F(ScreensLauncherTest, TheHomeScreenShowsOneRowOfCountersClearOfItsButtons) {
    HomeSave();
    for (const auto& [size, screen] : PhoneSizes) {
        // The three seconds let the home screen settle before the dump is taken.
        ASSERT_EQ(Run("Home", size, "wait 3\n" + DumpLine()).status, 0) << size;
        const Json dump = Dump();
        ExpectApartAndOnScreen(dump,
                               {{"UICurrencyHome", "coinCurrency"},
                                {"UICurrencyHome", "gemCurrency"},
                                {"UICurrencyHome", "spinTicketCurrency"},
                                {"UICurrencyHome", "UICurrency_Live"},
                                {"Home", "buttonSetting"},
                                {"Home", "luckySpinButton"},
                                {"Home", "dailyGiftBtn"},
                                {"Home", "shopButton"},
                                {"Home", "rightBuildingBtn"},
                                {"Home", "battleButton"}},
                               screen, size);
        int coinCounters = 0;  // a second counter of the same amount only repeats it
        // An object without a currency member reads as an empty text and adds 0; each one marked
        // Coin adds 1, whichever panel it sits in.
        for (const auto& panel : dump["panels"])
            for (const auto& object : panel["objects"]) coinCounters += object.value("currency", "") == "Coin";
        EXPECT_EQ(coinCounters, 1) << size;
    }
}

// What the home scene's counters read against what was saved, after a claim over the home screen.
TEST_F(ScreensLauncherTest, RewardsClaimedAtHomeShowOnTheHomeCounters) {
    struct Case {
        const char* what;
        const char* script;
    };
    // Each script opens the popup, waits, taps its claim button and waits again before the dump.
    // The wheel needs a longer wait for the spin and one more tap to close the rewards panel that
    // follows.
    const std::vector<Case> cases = {
        {"daily reward", "wait 2\npopup DailyReward\nwait 1.5\ntap DailyReward _getButton\nwait 4\n"},
        {"vip", "wait 2\npopup PopupVipAccessRewards\nwait 1.5\ntap PopupVipAccessRewards _claimButton\nwait 4\n"},
        {"wheel",
         "wait 2\npopup PopupLuckySpin\nwait 1.5\ntap PopupLuckySpin btnSpin\nwait 10\n"
         "tap Rewards _closeButton\nwait 4\n"},
    };
    for (const Case& c : cases) {
        // Starts each case from no save at all, so an earlier claim neither blocks this one nor
        // adds to its amounts.
        std::filesystem::remove_all(data);
        HomeSave();
        const auto run = Run("Home", "540x960", std::string(c.script) + DumpLine());
        ASSERT_EQ(run.status, 0) << c.what << run.output;
        // The launcher has ended by now, so this is what it saved, while the dump shows the screen
        // at the script's last line.
        const Json saved = Record("CurrencyData")["_currencies"];
        const Json dump = Dump();
        const Json* bar = PanelIn(dump, "UICurrencyHome");
        ASSERT_NE(bar, nullptr) << c.what;
        EXPECT_NE(saved.dump(), R"({"0":1500,"1":25,"200":3,"110":5})") << c.what << ": nothing was credited";
        for (const auto& [name, key] :
             {std::pair{"coinCurrency", "0"}, {"gemCurrency", "1"}, {"spinTicketCurrency", "200"}}) {
            const Json* counter = ObjectIn(*bar, name);
            ASSERT_NE(counter, nullptr) << c.what << " " << name;
            // The counter is compared with the saved amount and not with a fixed number, so the
            // test needn't change when a reward does.
            EXPECT_EQ((*counter)["value"].get<int>(), saved[key].get<int>()) << c.what << " " << name;
        }
    }
}

TEST_F(ScreensLauncherTest, ALandscapeFrameShowsTheWholeStageBetweenBlackBars) {
    const std::string shot = (dir.Path() / "wide.png").string();
    ASSERT_EQ(Run("Game", "1920x1080", "frames 150\nscreenshot " + shot + "\n").status, 0);
    engine::PngImage image;
    std::string error;
    ASSERT_TRUE(engine::ReadPNG(shot, image, &error)) << error;
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    // Four bytes make a pixel. The sum takes red, green and blue and leaves out alpha, so an
    // opaque black pixel counts as unlit.
    const auto lit = [&](int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * 1920 + static_cast<size_t>(x)) * 4];
        return p[0] + p[1] + p[2] > 0;
    };
    // The stage is 608 x 1080 at x 656; nothing is drawn outside it.
    for (int y = 0; y < 1080; y += 7)
        for (int x : {0, 300, 655, 1264, 1600, 1919}) EXPECT_FALSE(lit(x, y)) << x << "," << y;
    // The stage's left edge is (1920 - 608) / 2 = 656 and its last column 656 + 607 = 1263. The
    // samples on both sides of those edges would catch a shift of a single pixel.
    int stagePixels = 0;
    for (int y = 0; y < 1080; y += 7)
        for (int x : {656, 960, 1263}) stagePixels += lit(x, y);
    // Every seventh row gives 155 rows, so 465 samples in three columns. The bound works out to 3
    // * 154 * 9 / 10 = 415, which leaves room for some black pixels in the picture itself.
    EXPECT_GT(stagePixels, 3 * (1080 / 7) * 9 / 10) << "the stage fills its rectangle";
}

TEST_F(ScreensLauncherTest, TheDailyRewardCardsReadAsTimeAndHoldTheirRewards) {
    HomeSave();
    ASSERT_EQ(Run("Home", "1080x1920", "wait 2\npopup DailyReward\nwait 2\n" + DumpLine()).status, 0);
    const Json dump = Dump();
    const Json* popup = PanelIn(dump, "DailyReward");
    ASSERT_NE(popup, nullptr);
    // Keyed by the card's full path, which is also the first part of the path of everything inside
    // the card.
    std::map<std::string, Box> cards;
    std::vector<std::string> quantities;
    for (const auto& object : (*popup)["objects"]) {
        const std::string path = object["path"].get<std::string>();
        const Json& r = object["rect"];
        const Box box{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        const auto item = path.find("Item_");
        if (item == std::string::npos) continue;
        // No slash after "Item_" means the object is the card itself. Otherwise the text before
        // that slash is the path of the card the object belongs to.
        const auto slash = path.find('/', item);
        if (slash == std::string::npos) {
            cards[path] = box;
            continue;
        }
        const bool part = path.ends_with("/Icon") || path.ends_with("/TextQuantity");
        if (!part) continue;
        // Relies on the dump listing a card before its contents; at() throws if the card hasn't
        // been seen yet.
        const Box& card = cards.at(path.substr(0, slash));
        // Only the horizontal extent is checked, with the same half unit of slack as Box::Inside.
        EXPECT_TRUE(box.x >= card.x - 0.5f && box.x + box.w <= card.x + card.w + 0.5f)
            << path << " " << box << " in " << card;
        if (path.ends_with("/TextQuantity")) quantities.push_back(object["text"].get<std::string>());
    }
    EXPECT_EQ(cards.size(), 7u);
    // Half an hour is 1800 seconds: it must read as "30m", and the raw count "X1800" must appear
    // on no card.
    EXPECT_NE(std::find(quantities.begin(), quantities.end(), "30m"), quantities.end()) << "day 6's half hour";
    for (const std::string& q : quantities) EXPECT_NE(q, "X1800");
}

TEST_F(ScreensLauncherTest, TheShopsBundlesSayWhatTheyAre) {
    HomeSave();
    ASSERT_EQ(Run("Home", "1080x1920", "wait 2\npanel Shop\nwait 1\n" + DumpLine()).status, 0);
    const Json dump = Dump();
    const Json* shop = PanelIn(dump, "Shop");
    ASSERT_NE(shop, nullptr);
    // The bundle's own part stays in the name because all three labels are called _quantityText;
    // without it the search would stop at the first.
    const std::vector<std::pair<std::string, std::string>> titles = {{"Bundle0/_quantityText", "Starter"},
                                                                     {"Bundle1/_quantityText", "Gardener"},
                                                                     {"Bundle2/_quantityText", "No Ads"}};
    for (const auto& [name, title] : titles) {
        const Json* label = ObjectIn(*shop, name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ((*label)["text"], title) << name;
    }
}

// White on the cream and white windows does not read: their titles and messages are coloured.
TEST_F(ScreensLauncherTest, TitlesOnLightPanelsAreNotWhite) {
    HomeSave();
    struct Case {
        const char* scene;
        const char* script;
        const char* panel;
        const char* label;
    };
    // Cases with the same script still get a run each. "Header/Title" names its parent to pin down
    // which title of the shop is meant.
    const std::vector<Case> cases = {
        {"Home", "wait 2\npanel Shop\nwait 1\n", "Shop", "Header/Title"},
        {"Home", "wait 2\npanel Shop\nwait 1\n", "Shop", "BundlesTitle"},
        {"Home", "wait 2\npopup PopupMoreLives\nwait 1.5\n", "PopupMoreLives", "Title"},
        {"Home", "wait 2\npopup PopupMoreLives\nwait 1.5\n", "PopupMoreLives", "_labelMessage"},
        {"Game", "frames 150\npopup PopupMoreBooster\nwait 1\n", "PopupMoreBooster", "_titleLabel"},
        {"Game", "frames 150\ntap Game m_BtnSetting\nwait 1\n", "Pause", "Title"},
    };
    // The save is prepared once, before the loop, so each case goes on from what the previous run
    // left.
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.scene, "1080x1920", c.script + DumpLine()).status, 0) << c.label;
        const Json dump = Dump();
        const Json* panel = PanelIn(dump, c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        const Json* label = ObjectIn(*panel, c.label);
        ASSERT_NE(label, nullptr) << c.panel << " " << c.label;
        // Refuses exactly this colour text; a near-white shade would pass.
        EXPECT_NE((*label)["color"], "#FFFFFF") << c.panel << " " << c.label;
    }
}
