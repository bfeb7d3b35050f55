// The shipped level set: every level loads, and every stage, coloured with many seeds, can be cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gameplay/levels/ClearingCheck.h"
#include "gameplay/levels/LevelRandom.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/levels/StageColoring.h"
#include "support/World.h"

using namespace Main::Scripts::Structures::LevelMap;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using CellType = StageData::CellType;

namespace {

// Each stage is coloured once for each seed from 0 to 199, and the tray check below derives its
// limit from this count: 200 * 9 / 10 = 180 wins.
constexpr int Seeds = 200;

// Level numbers run 1, 2, 3, ... with no gap; the first missing number ends the set.
int ShippedLevels() {
    // This runs while gtest registers the parameterised tests, before a fixture's SetUp, so it
    // makes its own resources object instead of relying on the fixture.
    const LevelResources resources;
    int n = 0;
    // A number counts when either its plain or its hard file exists, so a hard level in the middle
    // of the set does not end the count.
    while (resources.Exists(LevelResources::LevelPath(n + 1)) ||
           resources.Exists(LevelResources::LevelPath(n + 1, true)))
        ++n;
    return n;
}

// The parameter is the level number, counted from 1. A failed ASSERT in SetUp makes gtest skip the
// test body, which is why the body can use table and level without checking them for null.
class ShippedLevel : public testing_support::WorldTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Console::RemoveAllSinks();  // the shuffle lists every grid it touches
        table = resources.LoadShuffleInformation();
        ASSERT_TRUE(table);
        level = resources.LoadLevelNumber(GetParam());
        ASSERT_TRUE(level);
    }
    LevelResources resources;
    std::shared_ptr<const Game::Structures::HandleDifficult::ShuffleInformation> table;
    std::shared_ptr<const LevelAsset> level;
};

}  // namespace

TEST(LevelSet, ShipsAtLeastFortyLevelsWithTheirTableAndThemes) {
    const LevelResources resources;
    const int levels = ShippedLevels();
    EXPECT_GE(levels, 40);
    int hard = 0, threeStages = 0;
    std::set<const PictureAsset*> pictures;
    for (int n = 1; n <= levels; ++n) {
        const bool plain = resources.Exists(LevelResources::LevelPath(n));
        const bool isHard = resources.Exists(LevelResources::LevelPath(n, true));
        // Numbers up to the count have at least one of the two files, so a failure here means that
        // both exist and it is unclear which one the level is.
        EXPECT_NE(plain, isHard) << "level " << n << " is stored once, plain or hard";
        const auto level = resources.LoadLevelNumber(n);
        // This has to be fatal, because the lines after it dereference the level.
        ASSERT_TRUE(level) << n;
        EXPECT_EQ(level->IsHard, isHard) << n;
        EXPECT_GT(level->CoinsReward, 0) << n;
        hard += level->IsHard ? 1 : 0;
        threeStages += level->Stages.size() == 3 ? 1 : 0;
        pictures.insert(level->PictureAsset.get());
    }
    EXPECT_GE(hard, 5);
    EXPECT_GE(threeStages, 10);
    EXPECT_EQ(pictures.size(), static_cast<size_t>(levels)) << "every level paints its own picture";
    EXPECT_TRUE(resources.LoadShuffleInformation());
    for (const char* theme : {Game::Config::ThemeConfig::NormalThemePath, Game::Config::ThemeConfig::DarkThemePath}) {
        const auto asset = resources.LoadTheme(theme);
        ASSERT_TRUE(asset) << theme;
        EXPECT_FALSE(asset->sprBackground.empty());
    }
}

TEST(LevelSet, TheFirstLevelsAreGentle) {
    const LevelResources resources;
    for (int n = 1; n <= 5; ++n) {
        const auto level = resources.LoadLevelNumber(n);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->Stages.size(), 1u) << n;
        EXPECT_LE(level->PictureAsset->Colors.size(), 4u) << n;
        for (const auto& cell : level->Stages[0].Data)
            EXPECT_TRUE(cell.Type == CellType::Coil || cell.Type == CellType::Empty || cell.Type == CellType::Wall)
                << n;
    }
    EXPECT_FALSE(resources.LoadLevelNumber(1)->Stages[0].Tutorial.empty()) << "the first level shows its hint";
}

// The generator's promise holds for every colouring; pins and locks never leave a flower stuck; a
// plain player with the 7-slot tray wins nearly every unshuffled colouring; the shuffle keeps the values.
TEST_P(ShippedLevel, EveryColouringClearsAndTheShuffleKeepsItsValues) {
    std::vector<int> trayWins(level->Stages.size(), 0);
    // A copy of the stages by value, held against the loaded level after the last seed to show
    // that work on the clones did not reach it.
    const auto original = level->Stages;
    for (int seed = 0; seed < Seeds; ++seed) {
        // Seeding anew for each round, together with the seed in each message, lets a failing
        // colouring be repeated alone.
        LevelRandom::SetSeed(static_cast<std::uint32_t>(seed));
        // Flags are regenerated and cells shuffled on a clone, since the loaded level is shared by
        // all 200 rounds and must start each one unchanged.
        const auto copy = level->Clone();
        copy->RegenerateFlagsAllStages();
        for (size_t s = 0; s < copy->Stages.size(); ++s) {
            StageData& stage = copy->Stages[s];
            const std::string at = "stage " + std::to_string(s) + ", seed " + std::to_string(seed) + ": ";
            std::string fault;
            ASSERT_TRUE(ClearingCheck::ValuesInThrees(stage, fault)) << at << fault;
            const auto inOrder = ClearingCheck::InValueOrder(stage);
            ASSERT_TRUE(inOrder.cleared) << at << inOrder.fault;
            // Each value acts as its own colour here and the tray has no limit, so a failure
            // points to cells that block each other and not to bad luck with the tray.
            const auto unlimited = ClearingCheck::OnBoard(
                stage, [](int value) { return value; }, 0);
            ASSERT_TRUE(unlimited.cleared) << at << unlimited.fault;
            const auto colours = StageColoring::CreateMatchingColorTuples(*copy, static_cast<int>(s));
            // One colour entry per value id and three flowers per id: 36 flowers need 12 entries.
            // The lookup below dereferences what Find returns, so this must hold first.
            ASSERT_EQ(colours.Size() * 3, ClearingCheck::Values(stage).size()) << at;
            // Wins are added up instead of asserted, because a plain player may lose some
            // colourings with seven slots; the share is judged after the loop.
            trayWins[s] += ClearingCheck::OnBoard(
                               stage, [&](int value) { return colours.Find(value)->colorId; }, 7)
                               .cleared;

            const auto before = ClearingCheck::Values(stage);
            // The shuffle comes after the tray game, so the wins describe the unshuffled board.
            // The table counts levels from 0, hence level 1 is passed as 0.
            StageColoring::ShuffleData(*table, GetParam() - 1, static_cast<int>(s), stage.Width, stage.Height,
                                       stage.Data);
            ASSERT_EQ(ClearingCheck::Values(stage), before) << at;
        }
    }
    for (size_t s = 0; s < trayWins.size(); ++s) EXPECT_GE(trayWins[s], Seeds * 9 / 10) << "stage " << s;
    for (size_t s = 0; s < original.size(); ++s)
        EXPECT_EQ(level->Stages[s].Data, original[s].Data) << "the loaded level is untouched";
}

// The end of Range is exclusive, so 40 levels give the parameters 1 to 40. With no levels the
// range is empty, and the count check in the first test is what fails.
INSTANTIATE_TEST_SUITE_P(LevelSet, ShippedLevel, ::testing::Range(1, ShippedLevels() + 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them to be unique, which the level number ensures.
                             return "Level" + std::to_string(param.param);
                         });
