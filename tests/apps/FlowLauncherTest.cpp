// The start from the loading screen into level 1, run as a program: the log's state changes and
// what the scripted driver's dumps read of the loading bar and the level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/serialization/Json.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

// A missing file hands empty text to the parser, so the test checks the launcher's status before
// it reads a dump.
Kestro::Json::Value Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Kestro::Json::Value::parse(text.str());
}

// Items without the key are skipped. The result points into the list and is valid only as long as
// the document that holds it, so callers keep the parsed dump in a variable.
const Kestro::Json::Value* Find(const Kestro::Json::Value& list, const char* key, const std::string& value) {
    for (const auto& item : list)
        if (item.contains(key) && item[key] == value) return &item;
    return nullptr;
}

}  // namespace

TEST(FlowLauncher, AFreshStartPassesTheLoadingScreenAndPlaysLevelOne) {
    testing_support::TempDir dir;
    // No scene is named, so the run goes through the start-up states, and the frame limit ends it.
    auto run =
        testing_support::Launch({"--headless", "--frames", "1200", "--data-dir", dir.Path().string(), "--verbose"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> order = {
        "Change state from STARTUP to LOADING", "Loading game....",         "### Finished loading game....",
        "Change state from LOADING to GAME",    "scene Game in state GAME", "Change state from GAME to PLAYING"};
    // Each search starts where the last match ended, so the lines must come in this order, while
    // other output may stand between them. A line found only before its predecessor counts as
    // missing.
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.output;
        at = found + line.size();
    }
}

TEST(FlowLauncher, TheDumpReadsTheLoadingBarThenTheLevel) {
    testing_support::TempDir dir;
    const std::string loading = (dir.Path() / "loading.json").string();
    const std::string playing = (dir.Path() / "playing.json").string();
    const std::string script = (dir.Path() / "start.txt").string();
    // The first dump is taken 30 frames in, while loading still runs, and the second after a wait
    // long enough for the level to be playing. The unnamed stream closes at the end of the
    // statement, so the script is complete before the launch.
    std::ofstream(script) << "frames 30\ndump " << loading << "\nwait 12\ndump " << playing << "\n";
    auto run = testing_support::Launch({"--headless", "--data-dir", dir.Path().string(), "--script", script});
    ASSERT_EQ(run.status, 0) << run.output;

    // The pointers to the screen, the bar and the label all lead into this value, so it has to
    // stay alive through the checks.
    const auto first = Read(loading);
    EXPECT_EQ(first["scene"], "Bootstrap");
    EXPECT_EQ(first["level"], 1);
    const auto* screen = Find(first["panels"], "id", "Loading");
    ASSERT_NE(screen, nullptr) << first.dump(2);
    const auto* bar = Find((*screen)["objects"], "path", "Container/_slider");
    ASSERT_NE(bar, nullptr) << screen->dump(2);
    // Both bounds are strict: a bar that has not moved or is already full fails, which shows that
    // the dump caught loading on its way.
    EXPECT_GT((*bar)["value"].get<double>(), 0.0);
    EXPECT_LT((*bar)["value"].get<double>(), 100.0);
    const auto* label = Find((*screen)["objects"], "path", "Container/_slider/Value");
    ASSERT_NE(label, nullptr);
    // Only the last character is compared, since the number before it depends on how far loading
    // has come.
    EXPECT_EQ((*label)["text"].get<std::string>().back(), '%');

    const auto second = Read(playing);
    EXPECT_EQ(second["scene"], "Game");
    EXPECT_EQ(second["gameState"], "PLAYING");
    EXPECT_EQ(second["level"], 1);
    // The loading screen must be gone from the dump, not merely covered by the level.
    EXPECT_EQ(Find(second["panels"], "id", "Loading"), nullptr);
}
