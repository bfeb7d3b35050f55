// The launcher's and the tools' outputs when a write fails, and outside text in their lines: a
// failed write is a line and a non-zero status and keeps the old file; outside text shows short
// and without control bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Outcome = testing_support::LaunchResult;

// `prefix` runs in the shell first; `ulimit -f` with SIGXFSZ ignored makes a large write fail.
Outcome Shell(const std::string& prefix, const std::string& program, const std::vector<std::string>& args) {
    // The size limit and the ignored signal set by the prefix carry over through exec, so they
    // hold for the program itself, and the exit status is the program's own.
    std::string command = prefix + " exec " + std::string(PETALPAINT_BINARY_DIR) + "/" + program;
    // Arguments stand in single quotes inside a double-quoted command. Spaces are fine, but an
    // argument holding a quote, a dollar sign or a backtick would break or change the command.
    for (const auto& a : args) command += " '" + a + "'";
    return testing_support::RunCommand("sh -c \"" + command + "\"");
}

// Room for the save and the dump-free start, not for a whole frame's PNG.
constexpr const char* SmallFiles = "trap '' XFSZ; ulimit -f 64;";
// Too little for a dump of the level's screens (the save fails too, told in its own lines).
constexpr const char* TinyFiles = "trap '' XFSZ; ulimit -f 4;";
// With a limit of zero, even the first byte written to a regular file fails.
constexpr const char* NoFiles = "trap '' XFSZ; ulimit -f 0;";

// A file that can't be opened reads as empty text, so a lost file fails a comparison with its old
// content.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the text is in place before the next program starts.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A newline is allowed, but a tab or an escape counts as a control byte. The loop variable is
// unsigned because, with a signed char, bytes from 0x80 up would be negative and pass for values
// below 0x20.
bool HasControlBytes(const std::string& text) {
    for (const unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
    return false;
}

// The save goes to a subfolder, apart from the scripts and pictures the test itself puts in the
// folder.
std::vector<std::string> Game(const testing_support::TempDir& data, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--scene", "Game", "--data-dir", (data.Path() / "data").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace

// Each case makes one write fail, through a full device or a file size limit, and then checks the
// exit status, the reported line, the old file's content and the folder for leftovers. The full
// device cases write elsewhere, so the old file must simply stay as it was.
TEST(Outputs, AFailedWriteIsALineAndAStatusAndKeepsTheOldFile) {
    testing_support::TempDir dir;
    const fs::path old = dir.Path() / "out" / "Slice_1.png";
    fs::create_directories(old.parent_path());
    const fs::path script = dir.Path() / "dump.txt";
    Write(script, "frames 150\ndump " + old.string() + "\n");
    Write(dir.Path() / "full.txt", "frames 5\ndump /dev/full\n");
    // `prefix` is the shell text that sets the limit, empty for none; `line` is a fragment that
    // must occur somewhere in the output.
    struct Case {
        const char* name;
        std::string prefix;
        std::string program;
        std::vector<std::string> args;
        int status;
        std::string line;
    };
    // The expected status differs by where the write fails: 1 for the launcher's screenshot, 3 for
    // a dump in a script, 2 for the tool.
    const std::vector<Case> cases = {
        {"a screenshot to a full device", "", "petalpaint", Game(dir, {"--frames", "5", "--screenshot", "/dev/full"}),
         1, "--screenshot cannot write /dev/full: No space left on device"},
        {"a dump to a full device", "", "petalpaint", Game(dir, {"--script", (dir.Path() / "full.txt").string()}), 3,
         "dump cannot write /dev/full"},
        {"a screenshot larger than the disk takes", SmallFiles, "petalpaint",
         Game(dir, {"--frames", "5", "--screenshot", old.string()}), 1, "--screenshot cannot write " + old.string()},
        {"a dump larger than the disk takes", TinyFiles, "petalpaint", Game(dir, {"--script", script.string()}), 3,
         "dump cannot write " + old.string()},
        {"a tool's forced write larger than the disk takes",
         NoFiles,
         "petalpaint-tools",
         {"split", "12", "-o", old.parent_path().string(), "--force"},
         2,
         "cannot write"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so one that damaged the file can't spoil the checks of the
        // next.
        Write(old, "the old file");
        const Outcome run = Shell(c.prefix, c.program, c.args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(Read(old), "the old file") << c.name;
        // Looks at whatever the folder holds, since a leftover's full name isn't known here.
        for (const auto& entry : fs::directory_iterator(old.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << c.name << ": " << entry.path() << " left behind";
    }
}

TEST(Outputs, AScreenshotPathThatCannotBeWrittenIsRefusedAtStart) {
    testing_support::TempDir dir;
    Write(dir.Path() / "file", "a file, not a folder");
    // Two paths that can't become a file: one lies below a plain file, the other is an existing
    // folder.
    for (const std::string& shot : {(dir.Path() / "file" / "shot.png").string(), dir.Path().string()}) {
        const Outcome run = Shell("", "petalpaint", Game(dir, {"--frames", "100000", "--screenshot", shot}));
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("petalpaint: --screenshot cannot"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("starting"), std::string::npos) << "refused before the run: " << run.output;
    }
}

TEST(OutsideText, AHugeRemoteValueShowsAsAShortPrefix) {
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "data");
    // The value is 250000 digits and a JSON escape that decodes to one byte, followed by four more
    // characters: 250005 bytes, the size the shortened line must name.
    Write(dir.Path() / "data" / "remote_config.json",
          "{\"ads_interval\": \"" + std::string(250000, '7') + "\\u001b[31m\"}");
    const Outcome run = Shell("", "petalpaint",
                              {"--headless", "--frames", "900", "--data-dir", (dir.Path() / "data").string(), "--log",
                               (dir.Path() / "log.txt").string()});
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    // The console output and the log file are held to the same rules.
    for (const std::string& text : {run.output, Read(dir.Path() / "log.txt")}) {
        std::istringstream lines(text);
        bool seen = false;
        for (std::string line; std::getline(lines, line);) {
            // The limit holds for each line, not only for those that name the setting.
            EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
            if (line.find("ads_interval") != std::string::npos) {
                seen = true;
                EXPECT_NE(line.find("(250005 bytes)"), std::string::npos) << line;
            }
        }
        EXPECT_TRUE(seen) << text.substr(0, 2000);
    }
}

// The bytes come in at three places: as the command, as the panel id and as the text to expect.
// Each run must stop with status 3 and name the script.
TEST(OutsideText, AScriptOfBinaryBytesIsRefusedWithoutItsControlBytes) {
    testing_support::TempDir dir;
    const fs::path script = dir.Path() / "binary.txt";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"an unknown command", std::string("\x1b]0;title\x07\x1b[2J\x01\x02\x7f", 15) + "\n"},
        {"a panel id", "frames 150\npopup \x1b[31mPopup\x08\x08\n"},
        {"a long text to expect", "frames 150\nexpect Game m_LblLevel " + std::string(5000, '\x1b') + "\n"},
    };
    for (const auto& c : cases) {
        Write(script, c.text);
        const Outcome run = Shell("", "petalpaint", Game(dir, {"--script", script.string()}));
        EXPECT_EQ(run.status, 3) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(script.string() + ":"), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_FALSE(HasControlBytes(run.output)) << c.name << "\n" << run.output.substr(0, 400);
        // The last case alone carries 5000 bytes of expected text, so echoing it whole would break
        // this bound.
        EXPECT_LT(run.output.size(), 2000u) << c.name;
    }
}
