// The launcher's scripted driver, run as a program: a popup opened, closed by a tap on its close
// button and read back from the dumps; bad lines stop the run with their place.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/Json.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using LaunchRun = testing_support::LaunchResult;

// Takes the arguments by value so it can put --headless in front without touching the caller's
// list.
LaunchRun Launch(std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    return testing_support::Launch(args);
}

// Returns the path so it can go straight to --script. The temporary stream is closed by the end of
// its statement, so the launcher finds the whole text.
std::string Write(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
    const std::string path = (dir.Path() / name).string();
    std::ofstream(path) << text;
    return path;
}

// The value returned must be kept in a local, because the pointers PanelIn and ObjectIn give lead
// into it.
Kestro::Json::Value Read(const testing_support::TempDir& dir, const std::string& name) {
    std::ifstream in(dir.Path() / name);
    std::stringstream text;
    text << in.rdbuf();
    return Kestro::Json::Value::parse(text.str());
}

// Null means the panel wasn't in the dump, which the tests also use to show that a popup is
// closed.
const Kestro::Json::Value* PanelIn(const Kestro::Json::Value& dump, const std::string& id) {
    for (const auto& panel : dump["panels"])
        if (panel["id"] == id) return &panel;
    return nullptr;
}

// The path must match in full, from the container down, so an object moved to another parent is no
// longer found.
const Kestro::Json::Value* ObjectIn(const Kestro::Json::Value& panel, const std::string& path) {
    for (const auto& object : panel["objects"])
        if (object["path"] == path) return &object;
    return nullptr;
}

}  // namespace

// One script opens a popup, dumps and pictures it, closes it by a tap and dumps again. The checks
// run after the launcher has ended, comparing the two dumps to show what the tap and the clock
// line changed.
TEST(Script, OpensAPopupClosesItByATapAndDumpsWhatThePlayerSees) {
    testing_support::TempDir dir;
    const std::string open = (dir.Path() / "open.json").string();
    const std::string closed = (dir.Path() / "closed.json").string();
    const std::string shot = (dir.Path() / "popup.png").string();
    // The comment and the blank line are there to show that the driver passes over both. The half
    // seconds after opening and after the tap give the popup time to finish before each dump.
    const std::string script = Write(dir, "popup.txt",
                                     "# the message popup over the level\n"
                                     "frames 150\n"
                                     "expect Game m_LblLevel Level 1\n"
                                     "\n"
                                     "popup PopupMessage\n"
                                     "wait 0.5\n"
                                     "dump " +
                                         open +
                                         "\n"
                                         "screenshot " +
                                         shot +
                                         "\n"
                                         "tap PopupMessage _closeButton\n"
                                         "wait 0.5\n"
                                         "clock +3600\n"
                                         "dump " +
                                         closed + "\n");
    const auto data = dir.Path() / "data";
    // The start time is fixed because both dumps' clocks are compared with it below.
    const LaunchRun run = Launch({"--scene", "Game", "--verbose", "--clock", "2026-05-01T10:00:00", "--script", script,
                                  "--data-dir", data.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Save"), std::string::npos) << "quit through the normal path";

    const auto before = Read(dir, "open.json");
    EXPECT_EQ(before["gameState"], "PLAYING");
    ASSERT_EQ(before["panels"].size(), 2u);
    // Bottom first: the in-game panel, then the popup above it.
    EXPECT_EQ(before["panels"][0]["id"], "Game");
    // The index checks the stacking order; the lookup by id below is for reading the popup's own
    // content.
    EXPECT_EQ(before["panels"][1]["id"], "PopupMessage");
    const auto* popup = PanelIn(before, "PopupMessage");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((*popup)["state"], "Opened");
    const auto* close = ObjectIn(*popup, "Container/Window/_closeButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ((*close)["interactable"], true);
    EXPECT_EQ((*close)["sprite"], "UI/Button/Close");
    EXPECT_EQ(ObjectIn(*popup, "Container/Window/_vipIcon"), nullptr) << "no VIP badge without VIP access";
    const auto* level = ObjectIn(*PanelIn(before, "Game"), "Container/m_LblLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["text"], "Level 1");

    // The frame the player saw with the popup open, at the screenshot size.
    std::ifstream png(shot, std::ios::binary);
    // The first 24 bytes of a PNG are enough: the signature holds the letters "PNG" at bytes 1 to
    // 3, and the width and height follow at 16 and 20, four bytes each with the highest first.
    std::string header(24, '\0');
    png.read(header.data(), 24);
    EXPECT_EQ(header.substr(1, 3), "PNG");
    // 0x0438 is 1080 and 0x0780 is 1920. The length 8 must be given, since the text begins with a
    // zero byte and would otherwise end there.
    EXPECT_EQ(header.substr(16, 8), std::string("\0\0\x04\x38\0\0\x07\x80", 8)) << "1080 x 1920";

    const auto after = Read(dir, "closed.json");
    EXPECT_EQ(PanelIn(after, "PopupMessage"), nullptr);
    EXPECT_NE(PanelIn(after, "Game"), nullptr);
    // The clock moved with the frames, then by the hour asked for.
    EXPECT_EQ(before["clock"].get<std::string>().substr(0, 16), "2026-05-01T10:00");
    // The first 16 characters stop at the minutes, which hides the few seconds the frames add: 150
    // frames and two half seconds come to about 3.5 seconds, so the second dump stands shortly
    // after 11:00:03.
    EXPECT_EQ(after["clock"].get<std::string>().substr(0, 16), "2026-05-01T11:00");
}

// Each script has one bad line, and the run must stop with status 3 and name the script, the line
// and the reason.
TEST(Script, ABadLineStopsTheRunWithItsFileAndLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"frames 5\nbogus 1\n", ":2: unknown command bogus"},
        {"frames 0\n", ":1: frames needs a whole number from 1"},
        {"clock 2026-13-01T00:00:00\n", ":1: clock needs +SECONDS or YYYY-MM-DDTHH:MM:SS"},
        {"frames 150\n\n# closed\ntap PopupMessage _closeButton\n", ":4: no open panel PopupMessage"},
        {"frames 150\ntap Game _nothing\n", ":2: panel Game has no active _nothing"},
        {"frames 150\nexpect Game m_LblLevel Level 7\n", ":2: Game m_LblLevel shows \"Level 1\", not \"Level 7\""},
        {"screenshot\n", ":1: screenshot needs a file"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no case starts from the save of another.
        testing_support::TempDir dir;
        const std::string script = Write(dir, "bad.txt", c.script);
        const LaunchRun run =
            Launch({"--scene", "Game", "--script", script, "--data-dir", (dir.Path() / "data").string()});
        EXPECT_EQ(run.status, 3) << c.script << run.output;
        // The script's path is put before the expected text, so file, line number and message must
        // stand together in that order.
        EXPECT_NE(run.output.find(script + c.error), std::string::npos) << c.script << run.output;
    }
}

TEST(Script, ALastWaitIsRunOutBeforeTheQuit) {
    testing_support::TempDir dir;
    // The wait is the last line on purpose: if the driver quit without running it out, the count
    // would stay near 10 instead of reaching 70.
    const std::string script = Write(dir, "wait.txt", "frames 10\nwait 1\n");
    const LaunchRun run = Launch({"--scene", "Game", "--script", script, "--data-dir", (dir.Path() / "data").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // Ten frames, then a second of sixty; the quit asked for after them takes a frame more.
    const std::string said = "petalpaint: quit after ";
    const size_t at = run.output.find(said);
    ASSERT_NE(at, std::string::npos) << run.output;
    // The number directly follows the searched text; stoi stops at the first character that isn't
    // a digit, so the rest of the output does no harm.
    const int frames = std::stoi(run.output.substr(at + said.size()));
    EXPECT_GE(frames, 70) << run.output;
    EXPECT_LE(frames, 71) << run.output;
}
