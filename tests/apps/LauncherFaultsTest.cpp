// The launcher against broken content, broken or busy saves and rough stops: each fault ends
// with a clear line and the status it names, and no progress is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SaveDatabase.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the launcher as a child process over damaged content, damaged or locked saves and sudden
// signals, then checks its exit status, its lines and what the save holds afterwards. Launch()
// goes through the shell and waits for the run to end, while Child forks by itself so that a test
// can read up to a given line and send a signal in mid-run. StoreEntry() and StoredEntry() reach
// the save from the test process, before and after a run. A status of -1 means that no pipe could
// be opened or that the process did not exit normally.
struct Run {
    int status = -1;
    std::string output;
};

std::string Launcher() { return std::string(PETALPAINT_BINARY_DIR) + "/petalpaint"; }
fs::path ShippedResources() { return fs::path(PETALPAINT_ASSETS_DIR) / "Resources"; }

// The launcher with the arguments, over a copy of the content when one is given.
Run Launch(const std::vector<std::string>& args, const fs::path& resources = {}) {
    std::string command = resources.empty() ? "" : "PETALPAINT_RESOURCES='" + resources.string() + "' ";
    command += Launcher();
    // Quoting keeps each argument one shell word, an empty one too. The arguments must hold no
    // single quote themselves, since that would end the quoting.
    for (const auto& a : args) command += " '" + a + "'";
    // Both streams share one pipe, so tests see errors and normal lines in one text.
    command += " 2>&1";
    Run run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
    const int raw = pclose(pipe);
    // pclose() gives a raw wait status that the macros unpack. An end by signal becomes -1, which
    // matches none of the statuses the tests expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A launcher whose output is read line by line as it runs.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        // Without a pipe there is no process and no stream: WaitFor() then returns false and
        // Stop() returns -1.
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            std::vector<char*> argv{const_cast<char*>("petalpaint")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv() finds the end of the arguments by this null pointer. The other pointers lead
            // into args, which outlives the call.
            argv.push_back(nullptr);
            const std::string path = Launcher();
            execv(path.c_str(), argv.data());
            // Reached only when execv() fails. _exit() skips the exit handlers and static
            // destructors of the test program, which the fork copied.
            _exit(127);
        }
        // The parent gives up its copy of the write end; with it open, fgets() would wait for ever
        // after the launcher has ended.
        close(fds[1]);
        out_ = fdopen(fds[0], "r");
    }
    ~Child() {
        // Covers a test that left early through an ASSERT: the launcher is killed and reaped, so
        // it does not outlive the test.
        if (pid_ > 0) Stop(SIGKILL);
        if (out_) fclose(out_);
    }
    // Reads lines until one holds the text; false at the end of the output.
    bool WaitFor(const std::string& text) {
        // fgets() delivers at most 8191 characters at a time, so a longer line comes in pieces and
        // the text must lie within one of them. The wait has no time limit of its own: it ends
        // with a hit or when the output closes.
        std::array<char, 8192> line{};
        while (out_ && fgets(line.data(), static_cast<int>(line.size()), out_)) {
            output_ += line.data();
            if (std::string(line.data()).find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Sends the signal, waits until the process is gone and returns the raw wait status, to be
    // read with WIFEXITED and its kin. Clearing pid_ keeps the destructor from signalling a
    // process id the system may have given away again; a second call returns -1.
    int Stop(int signal) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        return raw;
    }
    const std::string& Output() const { return output_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string output_;
};

// The store goes out of scope on return, before a test starts a launcher on the same folder. A
// failed ASSERT_TRUE ends only this function, not the test that called it.
void StoreEntry(const fs::path& dataDir, const std::string& entry) {
    engine::KeyValueStore store(engine::SaveDatabase::Open(dataDir));
    ASSERT_TRUE(store.Set("GameData", entry));
}

std::string StoredEntry(const fs::path& dataDir) {
    engine::KeyValueStore store(engine::SaveDatabase::Open(dataDir));
    return store.Get("GameData").value;
}

// Takes the number from the first match, whether the level was won or retried: "autoplay level 2
// won" gives 2. Without a match the result is -1.
int FirstLevelPlayed(const std::string& output) {
    static const std::regex line(R"(autoplay level (\d+) (won|retried))");
    std::smatch m;
    return std::regex_search(output, m, line) ? std::stoi(m[1]) : -1;
}

class LauncherFaults : public ::testing::Test {
protected:
    // A copy of the shipped content, changed by the case.
    fs::path Content(const std::function<void(const fs::path&)>& change) {
        // The counter gives each call a folder of its own, Resources0, Resources1 and so on, so
        // one case's damage reaches neither the next case nor the shipped content.
        const fs::path root = content.Path() / ("Resources" + std::to_string(copies++));
        fs::copy(ShippedResources(), root, fs::copy_options::recursive);
        change(root);
        return root;
    }
    testing_support::TempDir data, content;
    int copies = 0;
};

}  // namespace

TEST_F(LauncherFaults, StoppingMidLevelLeavesNoTaskBehind) {
    // Under the sanitizer build a suspended painting task left at exit is a leak report and status 1.
    for (const char* frames : {"150", "330", "480", "700", "1000"}) {
        testing_support::TempDir dir;
        const auto run = Launch({"--headless", "--scene", "Game", "--autoplay", "--seed", "2", "--frames", frames,
                                 "--data-dir", dir.Path().string()});
        // Shows only the last 3000 characters on failure. The size is compared first because it is
        // unsigned and a plain subtraction would wrap for shorter output.
        EXPECT_EQ(run.status, 0) << frames << "\n"
                                 << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << frames;
    }
}

TEST_F(LauncherFaults, BrokenContentEndsWithAStatusAndALine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> autoplay = {"--headless", "--scene", "Game", "--autoplay", "--seed", "1"};
    // Copies the shared options before adding to them, so the cases do not change each other's
    // arguments.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = autoplay;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const Case cases[] = {
        {"no effect table",
         [](const fs::path& r) { fs::remove(r / "Effects" / "EffectTemplates.json"); },
         {"--headless", "--frames", "10"},
         1,
         {"Start-up failed", "the effect table is missing"}},
        {"a broken effect table",
         [](const fs::path& r) { std::ofstream(r / "Effects" / "EffectTemplates.json") << "{\"templates\":["; },
         {"--headless", "--frames", "10"},
         1,
         {"Start-up failed", "not valid JSON"}},
        {"a missing second level",
         [](const fs::path& r) { fs::remove(r / "Levels" / "Level_002.json"); },
         with({"--levels", "3"}),
         1,
         {"autoplay level 1 won", "Level 2 cannot be loaded",
          "autoplay level 2 skipped: there is no level asset for it"}},
        {"a refused second level",
         [](const fs::path& r) {
             // One bracket and 70 more open, and 71 close, so the brackets balance: only the
             // depth, 71 against a limit of 64, is left as the ground for refusal.
             std::ofstream(r / "Levels" / "Level_002.json") << "[" << std::string(70, '[') << std::string(71, ']');
         },
         with({"--levels", "3"}),
         1,
         {"autoplay level 1 won",
          "autoplay level 2 skipped: Levels/Level_002.json: the file is nested deeper than 64 levels"}},
        {"no level at all",
         [](const fs::path& r) {
             // The folder itself stays, only empty, so the case is about missing levels and not a
             // missing folder.
             fs::remove_all(r / "Levels");
             fs::create_directories(r / "Levels");
         },
         with({"--levels", "1"}),
         1,
         {"autoplay gave up: no board to play for 3600 frames"}},
    };
    for (const auto& c : cases) {
        // A fresh data folder for each case, or the win on level 1 would carry over and the next
        // case would start at level 2.
        testing_support::TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.Path().string()});
        const auto run = Launch(args, Content(c.change));
        EXPECT_EQ(run.status, c.status) << c.name << "\n"
                                        << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        // Each search starts where the last hit began, so the lines must come in the listed order.
        // After a miss the loop stops, because a search from npos finds nothing and would only
        // repeat the failure.
        size_t at = 0;
        for (const auto& line : c.lines) {
            at = run.output.find(line, at);
            EXPECT_NE(at, std::string::npos) << c.name << ": " << line;
            if (at == std::string::npos) break;
        }
    }
}

TEST_F(LauncherFaults, ARemoteConfigurationNestedTooDeepIsRefusedNotACrash) {
    // The 100000 brackets on each side balance, so nesting is the only oddity. The stream is a
    // temporary that closes at the end of the statement, before the launcher reads the file.
    std::ofstream(data.Path() / "remote_config.json")
        << "{\"level_shuffle_data\":" << std::string(100000, '[') << std::string(100000, ']') << "}";
    const auto run = Launch({"--headless", "--frames", "60", "--data-dir", data.Path().string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("nests deeper than 16 levels"), std::string::npos) << run.output;
}

TEST_F(LauncherFaults, SavedLevelsOutsideTheRangeStartFromTheFirstLevel) {
    // One value lies below the first level, the other is the largest 32-bit signed integer.
    for (const char* current : {"-5", "2147483647"}) {
        testing_support::TempDir dir;
        // The level data is JSON held as a string inside JSON, hence the escaped quotes. For -5
        // the inner text reads {"Current":-5}.
        StoreEntry(dir.Path(), std::string(R"({"data":{"LevelData":{"_json":"{\"Current\":)") + current + R"(}"}}})");
        const auto run = Launch({"--headless", "--scene", "Game", "--autoplay", "--levels", "1", "--seed", "1",
                                 "--data-dir", dir.Path().string()});
        EXPECT_EQ(run.status, 0) << current << "\n"
                                 << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
        EXPECT_EQ(FirstLevelPlayed(run.output), 1) << current;
        EXPECT_NE(run.output.find("\"LevelData\" cannot be read (Current: level " + std::string(current)),
                  std::string::npos)
            << current;
    }
}

TEST_F(LauncherFaults, AKillRightAfterAWinKeepsTheWin) {
    {
        // No --levels here, so the run is not told to end after the win and is still there to be
        // killed.
        Child first({"--headless", "--scene", "Game", "--autoplay", "--seed", "1", "--data-dir", data.Path().string()});
        ASSERT_TRUE(first.WaitFor("autoplay level 1 won")) << first.Output();
        // SIGKILL cannot be caught, so no save on quitting can help: the win must have been stored
        // already. Stop() also waits, so the folder is free for the next run.
        first.Stop(SIGKILL);
    }
    const auto next = Launch({"--headless", "--scene", "Game", "--autoplay", "--levels", "1", "--seed", "1",
                              "--data-dir", data.Path().string()});
    EXPECT_EQ(next.status, 0) << next.output;
    // Level 2 comes first only if the win on level 1 was kept; a lost save would start at 1 again.
    EXPECT_EQ(FirstLevelPlayed(next.output), 2) << next.output;
}

TEST_F(LauncherFaults, ASecondLauncherOnTheSameDataFolderExitsWithStatusTwo) {
    // The line waited for next needs --verbose, since the console leaves it out by default. Seeing
    // it shows that the first launcher is up before the second one starts.
    Child first({"--headless", "--verbose", "--data-dir", data.Path().string()});
    ASSERT_TRUE(first.WaitFor("Bootstrap initialized")) << first.Output();
    const auto second = Launch({"--headless", "--frames", "10", "--data-dir", data.Path().string()});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.output,
              "petalpaint: the data folder " + data.Path().string() + " is in use: another petalpaint is using it\n");
    // Both parts matter: WIFEXITED tells a launcher that quit by itself from one the signal ended,
    // and only then does the exit status mean anything.
    const int raw = first.Stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
}

TEST_F(LauncherFaults, ASaveFileThatIsNotADatabaseIsSetAsideAndANewSaveStarted) {
    // 3000 filler bytes and the 10 characters of "not sqlite" make the 3010 bytes that the file
    // set aside must still have.
    std::ofstream(data.Path() / "save.db", std::ios::binary) << std::string(3000, '\x7f') << "not sqlite";
    const auto run = Launch({"--headless", "--frames", "30", "--data-dir", data.Path().string()});
    EXPECT_EQ(run.status, 0) << run.output;
    static const std::regex kept(R"(it is kept as '([^']*save\.db\.corrupt-[0-9TZ]+)' and a new save is started)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, kept)) << run.output;
    EXPECT_EQ(fs::file_size(m[1].str()), 3010u);
    EXPECT_NE(StoredEntry(data.Path()), "") << "the new save holds the run's records";
}

TEST_F(LauncherFaults, AFolderForPicturesThatCannotBeWrittenIsRefusedAtStart) {
    // /proc is the kernel's own file system, where even root cannot create ordinary files, so the
    // case does not hang on the user's rights.
    const auto run = Launch({"--headless", "--autoplay", "--pictures", "/proc", "--data-dir", data.Path().string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "petalpaint: --pictures cannot write into /proc\n");
}

TEST_F(LauncherFaults, ASaveDatabaseHeldByAnotherProgramKeepsTheOldSaveAndSaysSo) {
    const std::string old = R"({"data":{"LevelData":{"_json":"{\"Current\":4,\"Version\":0}"}}})";
    StoreEntry(data.Path(), old);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data.Path() / "save.db").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once instead of at the first write, and it holds until the
    // ROLLBACK, through the launcher's whole run.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    const auto run = Launch({"--headless", "--frames", "30", "--data-dir", data.Path().string()});
    const auto took = std::chrono::steady_clock::now() - start;
    // Released before StoredEntry() opens the same database below, which would otherwise meet the
    // lock too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("another program holds the save database; the last save is kept"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("petalpaint: the last save failed (database is locked)"), std::string::npos)
        << run.output;
    // Each access to the held database (the save, the preferences) waits at most a second; before,
    // quit alone hung for ten.
    EXPECT_LT(took, std::chrono::seconds(20)) << "each access waits a short time only";
    EXPECT_EQ(StoredEntry(data.Path()), old);
}
