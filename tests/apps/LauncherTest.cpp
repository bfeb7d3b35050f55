// Runs the real launcher headless and reads what it prints.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

struct LaunchResult {
    int status = -1;
    std::string output;
};

std::string Launcher() { return std::string(PETALPAINT_BINARY_DIR) + "/petalpaint"; }

// Runs the launcher with the arguments, standard error folded into standard output.
LaunchResult Launch(const std::vector<std::string>& args) {
    std::string command = Launcher();
    for (const auto& a : args) command += " '" + a + "'";
    command += " 2>&1";
    LaunchResult run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// Whether the lines appear in this order in the output.
bool InOrder(const std::string& output, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const auto& line : lines) {
        at = output.find(line, at);
        if (at == std::string::npos) return false;
        at += line.size();
    }
    return true;
}

class LauncherTest : public ::testing::Test {
protected:
    testing_support::TempDir data;
};

}  // namespace

TEST_F(LauncherTest, StartsInEachSceneWithItsFirstState) {
    struct Case {
        std::string scene;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Bootstrap", {"Bootstrap initialized", "Bootstrap change state", "Change state from STARTUP to LOADING"}},
        {"Home", {"Bootstrap initialized", "Bootstrap change state", "Change state from STARTUP to HOME"}},
        {"Game", {"Change state from STARTUP to GAME", "Change state from GAME to PLAYING"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto run = Launch({"--headless", "--scene", c.scene, "--frames", "120", "--data-dir", data.Path().string(),
                           "--no-ads-fill"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(InOrder(run.output, c.lines)) << run.output;
        EXPECT_TRUE(InOrder(run.output, {"Save", "UIManagerService Unloaded"})) << run.output;
    }
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "save.db"));
}

TEST_F(LauncherTest, BadCommandLinesExitWithStatusTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--bogus"}, "petalpaint: unknown option --bogus\n"},
        {{"--frames", "many"}, "petalpaint: --frames needs a whole number of frames from 1\n"},
        {{"--scene", "Nowhere", "--data-dir", ""}, "petalpaint: --data-dir needs a folder\n"},
    };
    for (const auto& c : cases) {
        auto run = Launch(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, c.line);
    }
    auto unknown = Launch({"--scene", "Nowhere", "--data-dir", data.Path().string()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output, "petalpaint: --scene has no scene named Nowhere\n");
}

TEST_F(LauncherTest, ATerminateSignalQuitsThroughTheQuitPath) {
    std::string log = (data.Path() / "run.log").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string dir = data.Path().string();
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execl(Launcher().c_str(), "petalpaint", "--headless", "--data-dir", dir.c_str(), "--log", log.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until it runs frames, then ask it to stop.
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("Change state from STARTUP to LOADING") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    kill(child, SIGTERM);
    int raw = 0;
    waitpid(child, &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(InOrder(text.str(), {"Bootstrap initialized", "Save", "UIManagerService Unloaded"})) << text.str();
}

// The SDK stand-ins append what they were sent to events.jsonl in the data folder; --remote-fail
// makes the run's one fetch fail while the game plays on with its own values.
TEST_F(LauncherTest, TheSdksRecordWhatTheyAreSentAndRemoteFailFailsTheFetch) {
    std::ofstream(data.Path() / "remote_config.json") << R"({"ads_interval": 45})";
    const std::vector<std::string> args = {"--headless", "--scene", "Game", "--frames", "120", "--data-dir",
                                           data.Path().string()};
    auto run = Launch(args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(InOrder(run.output, {"Remote is fetching data...", "Fetch completed successfully!",
                                     "Remote data loaded and ready"}))
        << run.output;
    // The ad service starts the first network's adapter, whose stand-in answers with an ad.
    EXPECT_TRUE(InOrder(run.output, {"[Admob] Is Initializing!", "[Admob] requesting interstitial!",
                                     "[Admob] Interstitial HandleAdLoaded event received"}))
        << run.output;
    std::ifstream events(data.Path() / "events.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    EXPECT_TRUE(InOrder(text.str(), {R"({"sdk":"attribution","name":"set_host",)",
                                     R"({"sdk":"analytics","name":"start_level_001","params":{}})"}))
        << text.str();

    std::vector<std::string> failing = args;
    failing.push_back("--remote-fail");
    auto failed = Launch(failing);
    EXPECT_EQ(failed.status, 0) << failed.output;
    EXPECT_TRUE(InOrder(failed.output, {"Remote is fetching data...", "Fetch encountered an error.",
                                        "Fetch failed for unknown reason", "Change state from GAME to PLAYING"}))
        << failed.output;
    EXPECT_EQ(failed.output.find("Remote data loaded and ready"), std::string::npos) << failed.output;
}
