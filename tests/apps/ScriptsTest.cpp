// The repository's scripts, run over stand-ins for the tools they call.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Copies one of the repository's scripts into a temporary repository, puts small fake tools beside
// it, runs it through a real shell and checks its exit status, its output and the order of the
// calls it made. The fakes report by appending lines to one shared trace file, which a test reads
// back after the run. PATH decides what a script can reach: with the fake folder in front, the
// machine's own tools still answer for the rest, and with that folder alone, nothing else is
// found. The script and its fakes must be in place before Shell is called.
const fs::path Scripts = fs::path(PETALPAINT_ASSETS_DIR).parent_path() / "scripts";

// Parent folders are made first because a file stream does not create them, and the owner's
// execute bit is added so that the shell can start the file by name.
void WriteScript(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before anything runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Runs a shell command line; standard error folded into the output.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    // In a line such as "cd x && run" the redirect belongs to the last command alone, so an error
    // from cd itself is not captured.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // Exit codes run from 0 to 255, so -1 cannot be mistaken for one; a command ended by a signal
    // gives -1 too.
    if (pipe == nullptr) return {-1, output};
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    // The output is read to its end before the close, which waits for the command and yields its
    // raw wait status.
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

// A file that cannot be opened gives an empty string, so a missing trace fails a comparison rather
// than throwing.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is declared before the paths because members are initialised in that order and the
// paths are built from it. The paths are only names here; the tests create what they need.
class ScriptsTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    const fs::path repo = dir.Path() / "repo";
    const fs::path bin = dir.Path() / "bin";
    const fs::path trace = dir.Path() / "trace";
};

}  // namespace

TEST_F(ScriptsTest, RunBuildsInTheRepositoryAndStartsTheGameInTheCallersFolder) {
    fs::create_directories(repo / "scripts");
    fs::copy_file(Scripts / "run", repo / "scripts" / "run");
    WriteScript(repo / "scripts" / "setup", "echo setup >> '" + trace.string() + "'");
    // Only the first two arguments are noted, so the build call shows up as "--build --preset"
    // without the preset's name.
    WriteScript(bin / "cmake", "echo \"cmake in $(pwd) $1 $2\" >> '" + trace.string() + "'");
    WriteScript(repo / "build" / "player" / "petalpaint",
                "echo \"game in $(pwd) with $*\" >> '" + trace.string() + "'");
    // The spaces in this name make the test depend on the path being quoted wherever it is used.
    const fs::path caller = dir.Path() / "where the player stands";
    fs::create_directories(caller);

    const auto [status, output] = Shell("cd '" + caller.string() + "' && PATH='" + bin.string() + "':\"$PATH\" '" +
                                        (repo / "scripts" / "run").string() + "' --pictures out --log run.log");
    EXPECT_EQ(status, 0) << output;
    // Links in the temporary path are resolved on the expected side, to match the folder names the
    // fakes print.
    const std::string root = fs::canonical(repo).string();
    EXPECT_EQ(ReadAll(trace), "setup\ncmake in " + root + " --preset player\ncmake in " + root +
                                  " --build --preset\ngame in " + fs::canonical(caller).string() +
                                  " with --pictures out --log run.log\n");
}

TEST_F(ScriptsTest, SetupAsAUserWithoutSudoSaysInOneLineToRunItAsRootOrInstallSudo) {
    fs::create_directories(repo / "scripts");
    fs::copy_file(Scripts / "setup", repo / "scripts" / "setup");
    // Nothing installed, a user who is not root, and no sudo anywhere on the path.
    WriteScript(bin / "dpkg-query", "exit 1");
    WriteScript(bin / "id", "echo 1000");
    // PATH will hold only the fake folder, so the real shell and grep must be linked into it.
    for (const char* tool : {"bash", "grep"}) {
        const auto [found, where] = Shell(std::string("command -v ") + tool);
        ASSERT_EQ(found, 0) << tool;
        // The shell prints the tool's path and a newline; the part before the newline is the
        // link's target.
        fs::create_symlink(where.substr(0, where.find('\n')), bin / tool);
    }
    const auto [status, output] = Shell("PATH='" + bin.string() + "' '" + (repo / "scripts" / "setup").string() + "'");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("setup: cmake "), std::string::npos) << output;
    EXPECT_NE(output.find(" missing; run scripts/setup as root, or install sudo\n"), std::string::npos) << output;
}

TEST_F(ScriptsTest, SetupForPlayingInstallsNoTestToolsAndSetupForTestingInstallsThemAll) {
    fs::create_directories(repo / "scripts");
    fs::copy_file(Scripts / "setup", repo / "scripts" / "setup");
    // Nothing installed yet, as root; apt-get only notes what it is asked for.
    WriteScript(bin / "dpkg-query", "exit 1");
    WriteScript(bin / "id", "echo 0");
    WriteScript(bin / "apt-get", "echo \"$*\" >> '" + trace.string() + "'");
    const std::vector<std::string> testTools = {"libgtest-dev", "libgmock-dev", "libbenchmark-dev",
                                                "clang",        "clang-format", "clang-tidy"};
    for (const bool testing : {false, true}) {
        // The fake appends, so without this the second round would read the first round's lines.
        fs::remove(trace);
        const auto [status, output] = Shell("PATH='" + bin.string() + "':\"$PATH\" '" +
                                            (repo / "scripts" / "setup").string() + "'" + (testing ? " test" : ""));
        ASSERT_EQ(status, 0) << output;
        std::istringstream lines(ReadAll(trace));
        std::string update, install;
        std::getline(lines, update);
        std::getline(lines, install);
        std::istringstream words(install);
        std::vector<std::string> asked{std::istream_iterator<std::string>(words), {}};
        for (const char* needed : {"g++", "libsdl2-dev", "libpng-dev", "libcli11-dev", "fonts-dejavu-core"})
            EXPECT_NE(std::find(asked.begin(), asked.end(), needed), asked.end()) << needed << " in " << install;
        // Comparing with the flag tests both directions: each tool is absent in the first round
        // and present in the second.
        for (const auto& tool : testTools)
            EXPECT_EQ(std::find(asked.begin(), asked.end(), tool) != asked.end(), testing)
                << tool << (testing ? " missing from " : " in ") << install;
    }
    const auto [status, output] =
        Shell("PATH='" + bin.string() + "':\"$PATH\" '" + (repo / "scripts" / "setup").string() + "' tests");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(output, "setup: unknown argument tests (none, or test)\n");
}
