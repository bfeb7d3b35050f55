// Runs the real launcher headless and reads what it prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using testing_support::Launch;
using testing_support::LaunchResult;

// Starts the launcher with many sets of options and checks its exit status, console text, log
// file, recorded events and screenshots. Launch() serves most runs; the signal test and
// LaunchOnATerminal() fork by themselves, the first for a process id to signal, the second to put
// a pseudo-terminal behind the output. InOrder() compares the sequence of lines and lets other
// output stand between them. The fixture gives each test a data folder, and a test whose runs must
// not see each other's saves makes further folders.
std::string Launcher() { return testing_support::LauncherPath(); }

// Whether the lines appear in this order in the output.
bool InOrder(const std::string& output, const std::vector<std::string>& lines) {
    // The search moves on past each hit, so a text listed twice must occur twice and two hits
    // cannot overlap. An empty list counts as found.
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
    // The scenes run in turn on one data folder, so the second and third start with whatever save
    // the one before left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        auto run = Launch({"--headless", "--scene", c.scene, "--frames", "120", "--verbose", "--data-dir",
                           data.Path().string(), "--no-ads-fill"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(InOrder(run.output, c.lines)) << run.output;
        // This call searches from the top again, so it checks the quitting by itself: the save has
        // to come before the services unload.
        EXPECT_TRUE(InOrder(run.output, {"Save", "UIManagerService Unloaded"})) << run.output;
    }
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "save.db"));
}

TEST_F(LauncherTest, BadCommandLinesExitWithStatusTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The last two hold two mistakes, an unknown scene and an empty folder, yet expect only the
    // line about the folder. The text is compared whole, so a second complaint would fail the
    // case.
    const Case cases[] = {
        {{"--bogus"}, "petalpaint: unknown option --bogus; see --help\n"},
        {{"--frames", "many"}, "petalpaint: --frames needs a whole number of frames from 1; see --help\n"},
        {{"--frames=many"}, "petalpaint: --frames needs a whole number of frames from 1; see --help\n"},
        {{"--headless=yes"}, "petalpaint: --headless takes no value; see --help\n"},
        {{"--scene", "Nowhere", "--data-dir", ""}, "petalpaint: --data-dir needs a folder; see --help\n"},
        {{"--scene", "Nowhere", "--data-dir="}, "petalpaint: --data-dir needs a folder; see --help\n"},
    };
    for (const auto& c : cases) {
        auto run = Launch(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, c.line);
    }
    // With a usable folder given, the scene's name is all that is left to refuse.
    auto unknown = Launch({"--scene", "Nowhere", "--data-dir", data.Path().string()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output, "petalpaint: --scene has no scene named Nowhere\n");
}

TEST_F(LauncherTest, VersionGoesToStandardOutputAndOptionsTakeAValueAfterAnEqualsSign) {
    // Standard error thrown away: only what reaches standard output is read.
    auto version = testing_support::RunCommand("{ " + Launcher() + " --version 2>/dev/null; }");
    EXPECT_EQ(version.status, 0);
    // The three pieces join at compile time, which needs PETALPAINT_VERSION to be a string
    // literal.
    EXPECT_EQ(version.output, "petalpaint " PETALPAINT_VERSION "\n");
    auto run = Launch({"--headless", "--frames=3", "--seed=5", "--data-dir=" + data.Path().string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(
        InOrder(run.output, {"petalpaint: starting scene Bootstrap with seed 5, data in " + data.Path().string(),
                             "petalpaint: quit after 3 frames"}))
        << run.output;
}

TEST_F(LauncherTest, ATerminateSignalQuitsThroughTheQuitPath) {
    // The child's console output is thrown away, so this log file is how the test follows the run.
    std::string log = (data.Path() / "run.log").string();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string dir = data.Path().string();
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // The cast matters: execl() takes variable arguments, and the list must end with a null of
        // pointer type.
        execl(Launcher().c_str(), "petalpaint", "--headless", "--data-dir", dir.c_str(), "--log", log.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the launcher could not be started; the 127 then fails the check for
        // status 0 below.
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
    // Fails if SIGTERM ended the process outright, which is what happens to a program that does
    // not handle it.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    // Read again only after waitpid(), when the launcher can add nothing more to the log.
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(InOrder(text.str(), {"Bootstrap initialized", "Save", "UIManagerService Unloaded"})) << text.str();
}

namespace {

// Binary mode keeps a PNG's bytes as they are. A file that cannot be opened gives an empty string,
// so callers notice a missing file by its empty content.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the launcher with its standard output and error on a terminal, and reads what it shows;
// nothing where the machine has no pseudo-terminals.
std::optional<LaunchResult> LaunchOnATerminal(const std::vector<std::string>& args) {
    LaunchResult run;
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program
    // itself.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return std::nullopt;
    // Both calls must succeed before the other end can be opened by its name.
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        close(master);
        return std::nullopt;
    }
    // Copied into a string at once, because ptsname() returns a buffer of its own that a later
    // call may overwrite.
    const std::string slave = ptsname(master);
    const std::string launcher = Launcher();
    std::vector<char*> argv{const_cast<char*>(launcher.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Puts the child in a new session without a controlling terminal, apart from the one the
        // tests were started on.
        setsid();
        // Opened only in the child. A descriptor held in the parent would keep the terminal open,
        // and the reading below would not end with the launcher.
        int terminal = open(slave.c_str(), O_RDWR);
        dup2(terminal, 1);
        dup2(terminal, 2);
        execv(launcher.c_str(), argv.data());
        _exit(127);
    }
    std::array<char, 4096> buffer{};
    ssize_t n;
    // Reading ends with an error once the launcher has closed the terminal.
    while ((n = read(master, buffer.data(), buffer.size())) > 0)
        run.output.append(buffer.data(), static_cast<size_t>(n));
    close(master);
    int raw = 0;
    waitpid(child, &raw, 0);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const std::string& png) {
    // The signature's first byte is not a letter, so the name is compared from index 1. Eight
    // bytes of signature, four of length and four of chunk type put the width at 16 and the height
    // at 20, which takes 24 bytes in all. Anything else gives 0 by 0.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    // Puts four bytes together, highest first: 0, 0, 4, 56 is 4 * 256 + 56 = 1080. The casts keep
    // bytes above 127 from turning negative.
    auto big = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    return {big(16), big(20)};
}

}  // namespace

TEST_F(LauncherTest, TheConsoleShowsWarningsErrorsAndTheLaunchersLinesAndTheLogKeepsEveryLineStampedAndPlain) {
    const auto log = data.Path() / "run.log";
    // The first level from a fresh save, each run in a folder of its own.
    std::vector<std::unique_ptr<testing_support::TempDir>> folders;
    // The folders are held in the vector until the test ends, so each run's data outlives the call
    // that made its arguments. The extra options go after the shared ones.
    auto with = [&folders](std::vector<std::string> more) {
        folders.push_back(std::make_unique<testing_support::TempDir>());
        const std::vector<std::string> oneLevel = {"--scene",  "Game",       "--autoplay",
                                                   "--levels", "1",          "--seed",
                                                   "1",        "--data-dir", folders.back()->Path().string()};
        more.insert(more.begin(), oneLevel.begin(), oneLevel.end());
        return more;
    };
    const std::string start = "petalpaint: starting scene Game with seed 1, data in ";
    const std::string won = "autoplay level 1 won";
    const std::string quit = "petalpaint: quit after ";

    auto quiet = Launch(with({"--log", log.string()}));
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_TRUE(InOrder(quiet.output, {start, won, quit})) << quiet.output;
    for (const char* debug : {"Bootstrap initialized", "Click = Sounds/Click", "Victory"})
        EXPECT_EQ(quiet.output.find(debug), std::string::npos) << debug << "\n" << quiet.output;
    // Every line of the file, those of a grid dump too, starts with its UTC time and level; no tags.
    const std::string written = ReadAll(log);
    // The level fills ten columns: INFO with six spaces, DEBUG with five, one more than the nine
    // letters of EXCEPTION. Changing that padding breaks these strings.
    EXPECT_TRUE(InOrder(written, {" INFO      " + start, " INFO      Bootstrap initialized",
                                  " DEBUG     Click = Sounds/Click", " INFO      Victory!!!!!!!!\n",
                                  " INFO      " + won, "UIManagerService Unloaded", " INFO      " + quit}))
        << written;
    EXPECT_EQ(written.find("<color="), std::string::npos);
    const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (DEBUG|INFO|WARNING|ERROR|EXCEPTION) +\S.*)");
    std::istringstream lines(written);
    // regex_match() must cover the whole line, so a message of several lines passes only if each
    // has its own stamp, and an empty line fails. The first bad line ends the test, which spares a
    // long list of failures.
    for (std::string line; std::getline(lines, line);) ASSERT_TRUE(std::regex_match(line, stamped)) << line;

    // --verbose shows every line but the debug ones, its tags taken out when the console is not a
    // terminal; --debug adds those...
    auto verbose = Launch(with({"--verbose"}));
    EXPECT_EQ(verbose.status, 0);
    // The newlines on both sides show that the text stands alone on its line, with no stamp before
    // it and nothing left of its tags.
    EXPECT_TRUE(InOrder(verbose.output, {start, "\nVictory!!!!!!!!\n", won, quit})) << verbose.output;
    EXPECT_EQ(verbose.output.find("Click = Sounds/Click"), std::string::npos) << verbose.output;
    EXPECT_EQ(verbose.output.find("<color="), std::string::npos);
    EXPECT_EQ(verbose.output.find('\033'), std::string::npos);
    auto debug = Launch(with({"--debug"}));
    EXPECT_EQ(debug.status, 0);
    EXPECT_TRUE(InOrder(debug.output, {start, "Click = Sounds/Click", "\nVictory!!!!!!!!\n", won, quit}))
        << debug.output;

    // ...and turned into terminal colours on a terminal.
    auto terminal = LaunchOnATerminal(with({"--verbose"}));
    // Comes after the checks that need no terminal, so those have run even where the rest is
    // skipped.
    if (!terminal) GTEST_SKIP() << "no pseudo-terminals on this machine";
    EXPECT_EQ(terminal->status, 0) << terminal->output;
    // In terminal codes 92 is bright green, 1 is bold, and the single 0 at the end resets both.
    EXPECT_TRUE(InOrder(terminal->output, {start, "\033[92m\033[1mVictory!!!!!!!!\033[0m", won, quit}))
        << terminal->output;
    EXPECT_EQ(terminal->output.find("<color="), std::string::npos);
    // NO_COLOR asks for no colours, on a terminal too.
    setenv("NO_COLOR", "1", 1);
    auto plain = LaunchOnATerminal(with({"--verbose"}));
    unsetenv("NO_COLOR");
    ASSERT_TRUE(plain);
    // No newline is expected after the text, unlike in the piped run: a terminal by default sends
    // a carriage return before each newline.
    EXPECT_TRUE(InOrder(plain->output, {start, "\nVictory!!!!!!!!", won, quit})) << plain->output;
    EXPECT_EQ(plain->output.find('\033'), std::string::npos) << plain->output;
}

TEST_F(LauncherTest, HelpListsEveryOptionOnALineOfItsOwn) {
    auto run = Launch({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--scene",       "--headless", "--frames", "--seconds",    "--data-dir", "--dev",      "--log",
          "--verbose",     "--debug",    "--seed",   "--autoplay",   "--levels",   "--pictures", "--no-ads-fill",
          "--remote-fail", "--clock",    "--script", "--screenshot", "--size",     "--fps",      "--help"}) {
        // The newline and the two spaces tie the match to the start of a line, so an option merely
        // mentioned in another's description does not count.
        const std::string line = std::string("\n  ") + option;
        const size_t at = run.output.find(line);
        ASSERT_NE(at, std::string::npos) << option << "\n" << run.output;
        // The name must end here, or a longer option that begins with the same letters would pass
        // for this one.
        const char after = run.output[at + line.size()];
        EXPECT_TRUE(after == ' ' || after == ',') << option;
    }
}

// The SDK stand-ins append what they were sent to events.jsonl in the data folder; --remote-fail
// makes the run's one fetch fail while the game plays on with its own values.
TEST_F(LauncherTest, TheSdksRecordWhatTheyAreSentAndRemoteFailFailsTheFetch) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // launcher reads it.
    std::ofstream(data.Path() / "remote_config.json") << R"({"ads_interval": 45})";
    const std::vector<std::string> args = {"--headless", "--scene",   "Game",       "--frames",
                                           "120",        "--verbose", "--data-dir", data.Path().string()};
    auto run = Launch(args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(InOrder(
        run.output, {"Remote is fetching data...", "Fetch completed successfully!", "Remote data loaded and ready"}))
        << run.output;
    // The ad service starts the first network's adapter, whose stand-in answers with an ad.
    EXPECT_TRUE(InOrder(run.output, {"[Admob] Is Initializing!", "[Admob] requesting interstitial!",
                                     "[Admob] Interstitial HandleAdLoaded event received"}))
        << run.output;
    std::ifstream events(data.Path() / "events.jsonl");
    std::stringstream text;
    text << events.rdbuf();
    // The set_host record is checked only as far as its name, while the record for the level's
    // start must match in full, empty params included.
    EXPECT_TRUE(InOrder(text.str(), {R"({"sdk":"attribution","name":"set_host",)",
                                     R"({"sdk":"analytics","name":"start_level_001","params":{}})"}))
        << text.str();

    // The second run repeats the first one's arguments on the same data folder, so the added
    // switch is the only difference on the command line.
    std::vector<std::string> failing = args;
    failing.push_back("--remote-fail");
    auto failed = Launch(failing);
    EXPECT_EQ(failed.status, 0) << failed.output;
    EXPECT_TRUE(InOrder(failed.output, {"Remote is fetching data...", "Fetch encountered an error.",
                                        "Fetch failed for unknown reason", "Change state from GAME to PLAYING"}))
        << failed.output;
    EXPECT_EQ(failed.output.find("Remote data loaded and ready"), std::string::npos) << failed.output;
}

TEST_F(LauncherTest, AScreenshotRunWritesTheLastFrameTheSameForTheSameSeed) {
    struct Case {
        std::vector<std::string> size;
        std::pair<int, int> expected;
    };
    // Without --size the picture is expected at 1080 by 1920; the second case asks for half of
    // each.
    const Case cases[] = {{{}, {1080, 1920}}, {{"--size", "540x960"}, {540, 960}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.first);
        std::string shots[2];
        for (int run = 0; run < 2; ++run) {
            // A fresh data folder for each run, so the second cannot start from the first one's
            // save and draw something else for that reason. The pictures go to the fixture's
            // folder, where the second size overwrites those of the first.
            testing_support::TempDir runData;
            const auto file = data.Path() / ("shot" + std::to_string(run) + ".png");
            std::vector<std::string> args = {"--headless",
                                             "--scene",
                                             "Game",
                                             "--frames",
                                             "90",
                                             "--seed",
                                             "7",
                                             "--data-dir",
                                             runData.Path().string(),
                                             "--screenshot",
                                             file.string()};
            args.insert(args.end(), c.size.begin(), c.size.end());
            auto launched = Launch(args);
            EXPECT_EQ(launched.status, 0) << launched.output;
            shots[run] = ReadAll(file);
        }
        EXPECT_EQ(PngSize(shots[0]), c.expected);
        EXPECT_FALSE(shots[0].empty());
        // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of
        // two pictures.
        EXPECT_TRUE(shots[0] == shots[1]) << "two runs of one seed drew different frames";
    }
    // The run keeps its save in save.db, a plain file, so no picture can be created below that
    // path, whatever the user's rights. The expected status is 1, not the 2 of a refused command
    // line.
    auto unwritable = Launch({"--headless", "--frames", "5", "--data-dir", data.Path().string(), "--screenshot",
                              (data.Path() / "save.db" / "x.png").string()});
    EXPECT_EQ(unwritable.status, 1) << unwritable.output;
    EXPECT_NE(unwritable.output.find("--screenshot"), std::string::npos) << unwritable.output;
}
