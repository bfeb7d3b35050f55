// The in-game screen played end to end through the launcher's scripted driver, from a fresh
// save in the game scene: the level and the booster bar as the definitions have them, a locked
// booster's toast, pause and resume, and the music switch kept across runs and heard by the mixer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/Json.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using Json = Kestro::Json::Value;

// Returns the full path for --script. The unnamed stream is closed at the end of its statement, so
// the text is complete when the launcher opens it.
std::string Write(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.Path() / name).string();
    std::ofstream(path) << text;
    return path;
}

// Takes a bare file name inside the directory. A dump that was never written reaches the parser as
// empty text, so the run's status is checked first.
Json Read(const testing_support::TempDir& dir, const std::string& name) {
    std::ifstream in(dir.Path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return Kestro::Json::Parse(text.str());
}

// The pointer leads into the dump, which the caller must keep in a variable while using it. Null
// means that no panel with that id is listed.
const Json* PanelIn(const Json& dump, const std::string& id) {
    for (const auto& panel : dump["panels"])
        if (panel["id"] == id) return &panel;
    return nullptr;
}

// The path has to match in full, unlike a search by ending, so a booster's label cannot be
// confused with the same label of another booster.
const Json* ObjectIn(const Json& panel, const std::string& path) {
    for (const auto& object : panel["objects"])
        if (object["path"] == path) return &object;
    return nullptr;
}

// Every call uses the same data folder below the directory, so a second run with the same
// directory continues from the first one's save. The clock and the seed are fixed to keep the runs
// alike.
testing_support::LaunchResult RunScript(const testing_support::TempDir& dir, const std::string& script) {
    return testing_support::Launch({"--headless", "--scene", "Game", "--verbose", "--seed", "3", "--clock",
                                    "2026-05-01T10:00:00", "--data-dir", (dir.Path() / "data").string(), "--script",
                                    script});
}

}  // namespace

TEST(InGameScript, ShowsTheBoosterBarTellsALockedBoosterPausesAndKeepsTheMusicSwitch) {
    testing_support::TempDir dir;
    // The script needs full paths for its dumps, while Read takes the bare names.
    const auto at = [&](const char* name) { return (dir.Path() / name).string(); };
    // The order of the steps matters. The start is dumped before anything is touched, and the
    // toast two frames after its tap, before the settings button opens another panel. Each wait of
    // 0.6 lets the pause panel finish opening or closing. The music switch is tapped while that
    // panel is still open.
    const std::string first = Write(dir, "first.txt",
                                    "frames 150\n"
                                    "expect Game m_LblLevel Level 1\n"
                                    "dump " +
                                        at("start.json") +
                                        "\n"
                                        "tap Game m_BoosterUndo\n"
                                        "frames 2\n"
                                        "dump " +
                                        at("toast.json") +
                                        "\n"
                                        "tap Game m_BtnSetting\n"
                                        "wait 0.6\n"
                                        "dump " +
                                        at("paused.json") +
                                        "\n"
                                        "tap Pause m_TglMusic\n"
                                        "tap Pause m_BtnClose\n"
                                        "wait 0.6\n"
                                        "dump " +
                                        at("resumed.json") + "\n");
    const auto run = RunScript(dir, first);
    ASSERT_EQ(run.status, 0) << run.output;

    // Kept in a variable because the game panel and its labels are pointers into it.
    const Json start = Read(dir, "start.json");
    const Json* game = PanelIn(start, "Game");
    ASSERT_NE(game, nullptr);
    // Level 1: every booster is still locked, each with the level its definition unlocks it at.
    const std::pair<const char*, const char*> boosters[] = {{"m_BoosterUndo", "Level 3"},
                                                            {"m_BoosterMoreSlot", "Level 5"},
                                                            {"m_BoosterShuffle", "Level 7"},
                                                            {"m_BoosterMagnet", "Level 10"}};
    for (const auto& [name, unlock] : boosters) {
        // Adds the booster's name to any failure in this pass, since the checks below are the same
        // lines for all of them.
        SCOPED_TRACE(name);
        // For the first entry the label is looked up as
        // Container/m_BoosterUndo/m_PanelLocked/m_LabelLevelUnlock.
        const std::string path = std::string("Container/") + name;
        const Json* label = ObjectIn(*game, path + "/m_PanelLocked/m_LabelLevelUnlock");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["text"], unlock);
        // A locked booster must not show its activated side as well, so that object has to be
        // missing from the dump.
        EXPECT_EQ(ObjectIn(*game, path + "/m_PanelActivated"), nullptr);
    }
    // The whole list is compared, so a second toast would fail this just as a wrong text would.
    // The level agrees with the unlock label checked above.
    EXPECT_EQ(Read(dir, "toast.json")["toasts"], Json::array({"Unlock at level 3"}));

    const Json paused = Read(dir, "paused.json");
    // Pausing does not change the game state. What tells the two moments apart is the Pause panel,
    // present here and gone after the close button.
    EXPECT_EQ(paused["gameState"], "PLAYING");
    const Json* pause = PanelIn(paused, "Pause");
    ASSERT_NE(pause, nullptr);
    // Being listed is not enough: the panel must also have reached its opened state within the
    // wait.
    EXPECT_EQ((*pause)["state"], "Opened");
    EXPECT_NE(ObjectIn(*pause, "Container/Window/m_TglMusicRow/m_TglMusic/On"), nullptr) << "music starts on";

    // This dump follows the tap on the music switch and the close button, so it shows the level
    // after both.
    const Json resumed = Read(dir, "resumed.json");
    EXPECT_EQ(resumed["gameState"], "PLAYING");
    EXPECT_EQ(PanelIn(resumed, "Pause"), nullptr);
    // The panels only show the switch itself. That the sound side was told can be read from the
    // log alone, which is why the run is verbose.
    EXPECT_NE(run.output.find("MusicState: False"), std::string::npos) << "the switch reaches the mixer";

    // The next run starts with the music off, as saved.
    const std::string second = Write(dir, "second.txt",
                                     "frames 150\n"
                                     "tap Game m_BtnSetting\n"
                                     "wait 0.6\n"
                                     "dump " +
                                         at("again.json") + "\n");
    // The same directory is passed again, which gives this run the first run's data folder.
    const auto again = RunScript(dir, second);
    ASSERT_EQ(again.status, 0) << again.output;
    // The panel pointer below leads into this value, so it cannot stay a temporary.
    const Json reopenedDump = Read(dir, "again.json");
    const Json* reopened = PanelIn(reopenedDump, "Pause");
    ASSERT_NE(reopened, nullptr);
    // Both sides are checked, so a switch that showed On and Off together would fail too.
    EXPECT_NE(ObjectIn(*reopened, "Container/Window/m_TglMusicRow/m_TglMusic/Off"), nullptr);
    EXPECT_EQ(ObjectIn(*reopened, "Container/Window/m_TglMusicRow/m_TglMusic/On"), nullptr);
}

// The rating popup is one of the game scene's panels: shown over a level and closed by its own
// button, the level goes on underneath.
TEST(InGameScript, TheRatingPopupOpensAndClosesOverALevel) {
    testing_support::TempDir dir;
    const auto at = [&](const char* name) { return (dir.Path() / name).string(); };
    // The popup command opens the panel directly, without the play that would normally lead to it.
    // The close goes through the panel's own button, as a player would do it.
    const std::string script = Write(dir, "rating.txt",
                                     "frames 150\n"
                                     "popup Rating\n"
                                     "wait 0.6\n"
                                     "dump " +
                                         at("open.json") +
                                         "\n"
                                         "tap Rating _closeButton\n"
                                         "wait 0.6\n"
                                         "dump " +
                                         at("closed.json") + "\n");
    const auto run = RunScript(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const Json open = Read(dir, "open.json");
    const Json* rating = PanelIn(open, "Rating");
    ASSERT_NE(rating, nullptr) << "registered in the game scene";
    EXPECT_EQ((*rating)["state"], "Opened");
    // The state is checked while the popup is open and again after it has closed, so a popup that
    // stopped the level at either moment would be noticed.
    EXPECT_EQ(open["gameState"], "PLAYING");
    const Json closed = Read(dir, "closed.json");
    // A closed popup is expected to leave the dump altogether, not to stay in it with another
    // state.
    EXPECT_EQ(PanelIn(closed, "Rating"), nullptr);
    EXPECT_EQ(closed["gameState"], "PLAYING");
}
