// The installed game: `cmake --install` into a fresh prefix plays from there, without the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunCommand;

// Installs the build once for the suite into a temporary prefix, then checks the file layout and
// runs the installed programs through the shell. The tests share that prefix, so one that moves
// something inside it has to move it back, while each test gets a data folder of its own.
// Installed() puts the command lines together, and RunCommand() hands back their status and
// output.
const fs::path SourceAssets = fs::path(PETALPAINT_ASSETS_DIR);

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Made before the command is put together, because Prefix() dereferences this pointer.
        prefix_ = std::make_unique<testing_support::TempDir>();
        const auto install = RunCommand(std::string("'") + PETALPAINT_CMAKE_COMMAND + "' --install '" +
                                        PETALPAINT_BINARY_DIR + "' --prefix '" + Prefix().string() + "'");
        ASSERT_EQ(install.status, 0) << install.output;
    }
    static void TearDownTestSuite() { prefix_.reset(); }
    static fs::path Prefix() { return prefix_->Path(); }

    // The installed program with the arguments, the environment's settings first.
    static std::string Installed(const std::string& program, const std::string& args, const std::string& env = "") {
        // Single quotes keep spaces in the path literal. The settings and arguments go in as they
        // are, so a caller quotes its own values; a setting such as NAME='value' holds for this
        // one command.
        return env + " '" + (Prefix() / "bin" / program).string() + "' " + args;
    }

    testing_support::TempDir data;

private:
    static inline std::unique_ptr<testing_support::TempDir> prefix_;
};

}  // namespace

TEST_F(InstallTest, PutsTheProgramsTheContentAndADesktopEntryUnderThePrefix) {
    for (const char* file : {"bin/petalpaint", "bin/petalpaint-tools", "share/applications/petalpaint.desktop",
                             "share/petalpaint/Resources/Levels/Level_001.json"})
        EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
    EXPECT_FALSE(fs::exists(Prefix() / "bin" / "levelgen"));
}

TEST_F(InstallTest, PlaysALevelAndValidatesOneWithTheSourceTreesContentOutOfReach) {
    // A private mount namespace lays an empty folder over the source tree's assets.
    if (RunCommand("unshare -rm true").status != 0) GTEST_SKIP() << "no user namespaces here";
    // The && chain stops at the first failure, so no program starts unless the assets are really
    // hidden.
    const std::string hide = "mount -t tmpfs none '" + SourceAssets.string() + "' && test ! -e '" +
                             (SourceAssets / "Resources").string() + "'";
    const auto play =
        RunCommand("unshare -rm sh -c \"" + hide + " && " +
                   Installed("petalpaint", "--headless --scene Game --autoplay --levels 1 --seed 1 --data-dir '" +
                                               data.Path().string() + "'") +
                   " && " + Installed("petalpaint-tools", "level validate 12") + "\"");
    EXPECT_EQ(play.status, 0) << play.output;
    EXPECT_NE(play.output.find("autoplay level 1 won"), std::string::npos) << play.output;
    EXPECT_NE(play.output.find("ok: Level_012"), std::string::npos) << play.output;
}

TEST_F(InstallTest, ReadsTheInstalledContentBeforeTheSourceTreesAndTheVariableOverridesBoth) {
    // The installed copy loses its levels: the game must notice, since the source tree still has them.
    const fs::path levels = Prefix() / "share/petalpaint/Resources/Levels";
    const fs::path aside = Prefix() / "Levels.aside";
    // No assertion that could return early stands between this rename and the one back, so the
    // shared prefix is whole again before any result is judged.
    fs::rename(levels, aside);
    const std::string args =
        "--headless --scene Game --autoplay --levels 1 --seed 1 --data-dir '" + data.Path().string() + "'";
    const auto broken = RunCommand(Installed("petalpaint", args));
    const auto overridden = RunCommand(
        Installed("petalpaint", args, "PETALPAINT_RESOURCES='" + (SourceAssets / "Resources").string() + "'"));
    fs::rename(aside, levels);
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_EQ(broken.output.find("autoplay level 1 won"), std::string::npos) << broken.output;
    EXPECT_EQ(overridden.status, 0) << overridden.output;
    EXPECT_NE(overridden.output.find("autoplay level 1 won"), std::string::npos) << overridden.output;
}
