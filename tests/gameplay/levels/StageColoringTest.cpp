/*
 * Checks how a stage's value ids get their colours and how the shuffle table then swaps ids
 * between cells. Most tests build a small board by hand, seed the shared generator, run one
 * colouring or shuffle and compare the ids before and after. Random results are judged over many
 * seeds by what must hold for each of them: the same ids remain, and ids outside the chosen lists
 * stay put. Because the generator is shared state, a test that draws from it seeds it first. The
 * remaining tests cover the table lookup, the spread of swap counts and the text listing of the
 * grid.
 */
#include "gameplay/levels/StageColoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "gameplay/levels/ClearingCheck.h"
#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelRandom.h"
#include "support/World.h"

using namespace Main::Scripts::Structures::LevelMap;
using Game::Structures::HandleDifficult::ShuffleInformation;
using Main::Scripts::Definitions::Const;
using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using CellType = StageData::CellType;
using Type = ShuffleInformation::ShuffleType;

namespace {

// Tests also pass -1, which marks a flower cell that has been emptied.
StageData::CellData Flower(int value) {
    StageData::CellData cell;
    cell.Type = CellType::Coil;
    cell.Value = value;
    return cell;
}

// Twelve value ids, three flowers each, in filling order.
std::vector<StageData::CellData> TwelveIds() {
    std::vector<StageData::CellData> cells;
    // 36 cells fill the 6 by 6 grid the callers pass: cells 0 to 2 get id 0, and cell 35 gets 35 /
    // 3 = 11.
    for (int i = 0; i < 36; ++i) cells.push_back(Flower(i / 3));
    return cells;
}

// Lists the ids in cell order, with a tube adding one per entry and cells without flowers adding
// none. An index into the result therefore equals the cell index only on boards made of flowers
// alone, which the tests that compare place by place use. Emptied cells stay in as -1.
std::vector<int> ValuesOf(const std::vector<StageData::CellData>& cells) {
    std::vector<int> values;
    for (const auto& cell : cells) {
        if (cell.Type == CellType::Tube)
            for (int id : GameUtility::ToListIDs(cell.String)) values.push_back(id);
        else if (cell.Type == CellType::Coil || cell.Type == CellType::CoilLocked)
            values.push_back(cell.Value);
    }
    return values;
}

// Takes a copy, so the caller's list keeps its cell order. Two sorted lists are equal when a
// shuffle moved ids about without losing or doubling one.
std::vector<int> Sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// With no entries for single levels, a lookup falls back to Default, whose one entry covers stage
// 0 of any level. Stages from 1 on find nothing.
ShuffleInformation Table(Type type, int percent, float ratio) {
    ShuffleInformation table;
    table.Default = {{type, percent, ratio}};
    return table;
}

class StageColoringTest : public testing_support::WorldTest {};

}  // namespace

TEST_F(StageColoringTest, SliceColoursAreDealtInTurnOverShuffledValueIds) {
    auto picture = std::make_shared<PictureAsset>();
    picture->Colors = {Const::BASE_COLORS[0], Const::BASE_COLORS[1], Const::BASE_COLORS[2], Const::BASE_COLORS[3]};
    picture->Data.assign(1024, 0);
    // First sight from the slice's bottom row: colour ids 2, 0, 3, 1.
    picture->Data[0] = 2;
    // Index 1 keeps colour 0, so the scan meets 2 at index 0, 0 at index 1, 3 at index 2 and 1 at
    // index 40.
    picture->Data[2] = 3;
    picture->Data[40] = 1;
    LevelAsset level;
    level.PictureAsset = picture;
    level.Slices = std::make_shared<const std::vector<int>>(std::vector<int>{32});
    StageData stage;
    for (int id = 0; id < 6; ++id) stage.Data.push_back(Flower(id));
    // An emptied cell must not receive a colour: the map below has six entries, not seven.
    stage.Data.push_back(Flower(-1));
    level.Stages = {stage};

    std::set<std::vector<int>> dealings;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        LevelRandom::SetSeed(seed);
        const auto map = StageColoring::CreateMatchingColorTuples(level, 0);
        ASSERT_EQ(map.Size(), 6u);
        std::map<int, int> perColour;
        std::vector<int> dealing;
        size_t i = 0;
        // The map is walked in the order the colours were dealt, not by id. That gives the fixed
        // colour sequence, while the ids recorded in dealing vary with the seed.
        for (const auto& [value, color] : map) {
            EXPECT_EQ(color.colorId, (std::vector<int>{2, 0, 3, 1})[i++ % 4]);
            EXPECT_EQ(color.color, picture->Colors[static_cast<size_t>(color.colorId)]);
            ++perColour[color.colorId];
            dealing.push_back(value);
        }
        // Six ids over four colours go 2, 0, 3, 1, 2, 0, so the first two colours are used twice
        // and the others once.
        EXPECT_EQ(perColour, (std::map<int, int>{{2, 2}, {0, 2}, {3, 1}, {1, 1}}));
        dealings.insert(dealing);
    }
    // Twelve seeds need just six different orders, which leaves room for some seeds to agree.
    EXPECT_GT(dealings.size(), 5u) << "which ids get which colour changes from load to load";
}

TEST_F(StageColoringTest, TubeEntriesCountAsValueIds) {
    auto picture = std::make_shared<PictureAsset>();
    picture->Colors = {Const::BASE_COLORS[0]};
    picture->Data.assign(1024, 0);
    LevelAsset level;
    level.PictureAsset = picture;
    // The two slices cover 20 and 12 rows of the picture, one for each stage; the empty first
    // stage makes the call use index 1.
    level.Slices = std::make_shared<const std::vector<int>>(std::vector<int>{20, 12});
    StageData::CellData tube;
    tube.Type = CellType::Tube;
    // The value of a tube is its number of entries, not an id. Counting it as one would add id 2
    // to the map, which must hold just 0, 1 and 3; the 1 in the tube and the flower with 1 share
    // an entry.
    tube.Value = 2;
    tube.String = "3,1";
    StageData stage;
    stage.Data = {Flower(0), tube, Flower(1)};
    level.Stages = {StageData{}, stage};
    const auto map = StageColoring::CreateMatchingColorTuples(level, 1);
    EXPECT_EQ(map.Size(), 3u);
    for (int id : {0, 1, 3}) EXPECT_TRUE(map.Contains(id)) << id;
}

TEST_F(StageColoringTest, FirstHalfWithLastHalfMovesOnlyTheLowestAgainstTheHighestIds) {
    // Guards against passing for the wrong reason: if no seed swapped anything, the checks in the
    // loop would never run.
    bool moved = false;
    for (std::uint32_t seed = 0; seed < 25; ++seed) {
        LevelRandom::SetSeed(seed);
        auto cells = TwelveIds();
        const auto before = ValuesOf(cells);
        StageColoring::ShuffleData(Table(Type::FIRST_HALF_WITH_LAST_HALF, 50, 3.0f), 0, 0, 6, 6, cells);
        const auto after = ValuesOf(cells);
        EXPECT_EQ(Sorted(after), Sorted(before));
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == before[i]) continue;
            moved = true;
            // 50 percent of 12 ids is 6, three from each end, so ids 3 to 8 must stay where they
            // are. Both the id that left a cell and the one that came in are checked.
            const std::set<int> ends{0, 1, 2, 9, 10, 11};
            EXPECT_TRUE(ends.count(before[i]) && ends.count(after[i]))
                << "cell " << i << ": " << before[i] << " -> " << after[i];
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(StageColoringTest, ChosenListsByType) {
    struct Case {
        Type type;
        int percent;
        std::set<int> allowed;  // ids that may move
    };
    // 25 percent of 12 ids is 3, taken from the low end or the high end according to the type.
    const std::vector<Case> cases = {
        {Type::INTO_FIRST_HALF, 25, {0, 1, 2}},
        {Type::INTO_LAST_HALF, 25, {9, 10, 11}},
        {Type::ALL_LEVEL, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // every id but the last
    };
    for (const auto& c : cases) {
        // Kept per case, so that one type that swaps cannot hide another that does nothing.
        bool moved = false;
        for (std::uint32_t seed = 0; seed < 25; ++seed) {
            LevelRandom::SetSeed(seed);
            auto cells = TwelveIds();
            const auto before = ValuesOf(cells);
            StageColoring::ShuffleData(Table(c.type, c.percent, 3.0f), 0, 0, 6, 6, cells);
            const auto after = ValuesOf(cells);
            ASSERT_EQ(Sorted(after), Sorted(before));
            for (size_t i = 0; i < after.size(); ++i) {
                if (after[i] == before[i]) continue;
                moved = true;
                EXPECT_TRUE(c.allowed.count(before[i]) && c.allowed.count(after[i]))
                    << static_cast<int>(c.type) << ": " << before[i] << " -> " << after[i];
            }
        }
        EXPECT_TRUE(moved) << static_cast<int>(c.type);
    }
}

TEST_F(StageColoringTest, PercentagesOutsideZeroToAHundredActAsTheNearestEnd) {
    // A huge percentage once overflowed the id count it is multiplied with.
    const std::pair<int, int> percents[] = {{2147483647, 100}, {100000, 100}, {-5, 0}};
    for (Type type : {Type::FIRST_HALF_WITH_LAST_HALF, Type::INTO_FIRST_HALF, Type::INTO_LAST_HALF, Type::ALL_LEVEL})
        for (const auto& [percent, nearest] : percents) {
            LevelRandom::SetSeed(7);
            auto wild = TwelveIds();
            StageColoring::ShuffleData(Table(type, percent, 3.0f), 0, 0, 6, 6, wild);
            // Seeding again with the same number gives both runs the same draws, so a difference
            // can come only from the percentage.
            LevelRandom::SetSeed(7);
            auto kept = TwelveIds();
            StageColoring::ShuffleData(Table(type, nearest, 3.0f), 0, 0, 6, 6, kept);
            EXPECT_EQ(ValuesOf(wild), ValuesOf(kept)) << static_cast<int>(type) << " at " << percent;
        }
}

TEST_F(StageColoringTest, AListOfOneIdMakesNoSwap) {
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
        LevelRandom::SetSeed(seed);
        auto cells = TwelveIds();
        const auto before = ValuesOf(cells);
        // 5 percent of 12 ids is 0.6 of an id, too short a list to hold the two different ids a
        // swap needs.
        StageColoring::ShuffleData(Table(Type::INTO_FIRST_HALF, 5, 3.0f), 0, 0, 6, 6, cells);
        EXPECT_EQ(ValuesOf(cells), before);
        // Here the list is long enough and the ratio alone prevents the swap. The cells are still
        // as built, so the same list serves for comparison.
        StageColoring::ShuffleData(Table(Type::ALL_LEVEL, 50, 3.5f), 0, 0, 6, 6, cells);
        EXPECT_EQ(ValuesOf(cells), before) << "a ratio above 3 swaps nothing";
    }
}

// The whole part of the ratio is the sure number of swaps and the fraction is the chance of one
// more: 1.5 gives 1 or 2 equally often, and 2.9 gives 3 in nine draws out of ten. Over 4000 draws
// the spread of a share is at most about 0.008, so 0.03 is a wide margin.
TEST_F(StageColoringTest, SwapCountsFollowTheRatio) {
    LevelRandom::SetSeed(11);
    std::map<float, std::map<int, int>> counts;
    for (float ratio : {0.25f, 1.5f, 2.9f, 3.5f})
        for (int i = 0; i < 4000; ++i) ++counts[ratio][StageColoring::DrawSwapCount(ratio)];
    EXPECT_NEAR(counts[0.25f][1] / 4000.0, 0.25, 0.03);
    EXPECT_EQ(counts[0.25f][0] + counts[0.25f][1], 4000);
    EXPECT_NEAR(counts[1.5f][2] / 4000.0, 0.5, 0.03);
    EXPECT_EQ(counts[1.5f][1] + counts[1.5f][2], 4000);
    EXPECT_NEAR(counts[2.9f][3] / 4000.0, 0.9, 0.03);
    EXPECT_EQ(counts[3.5f][0], 4000);
}

TEST(StageColoringTable, TheLevelsOwnEntryOrTheDefault) {
    ShuffleInformation table;
    table.Default = {{Type::ALL_LEVEL, 10, 1}, {Type::ALL_LEVEL, 20, 1}, {Type::ALL_LEVEL, 30, 1}};
    // The second entry for level 4 holds 99 and has a third stage, so a lookup that went on to it
    // would show up in the checks for stage 2.
    table.Data = {
        {4, {{Type::INTO_FIRST_HALF, 40, 1}, {Type::INTO_FIRST_HALF, 50, 1}}},
        {4, {{Type::INTO_FIRST_HALF, 99, 1}, {Type::INTO_FIRST_HALF, 99, 1}, {Type::INTO_FIRST_HALF, 99, 1}}}};
    EXPECT_EQ(table.Find(4, 1)->PercentLevelShuffle, 50);
    // The first entry for level 4 ends after stage 1, so stage 2 takes Default[2], which is 30.
    EXPECT_EQ(table.Find(4, 2)->PercentLevelShuffle, 30) << "only the first entry of a level counts";
    EXPECT_EQ(table.Find(3, 0)->PercentLevelShuffle, 10);
    // Neither list reaches stage 3, and the null result tells the caller to leave that stage
    // alone.
    EXPECT_EQ(table.Find(3, 3), nullptr);
}

TEST_F(StageColoringTest, IdsThatNoLongerOccurAreSkipped) {
    // What is left of a board: whole values cleared, emptied flower cells at -1.
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        LevelRandom::SetSeed(seed);
        // Ids 0 and 1 are gone and 2 is left, so a list built by counting up from 0 would name ids
        // that no cell holds.
        std::vector<StageData::CellData> cells{Flower(-1), Flower(2), Flower(-1), Flower(2), Flower(-1), Flower(2)};
        for (Type type :
             {Type::FIRST_HALF_WITH_LAST_HALF, Type::INTO_FIRST_HALF, Type::INTO_LAST_HALF, Type::ALL_LEVEL})
            ASSERT_NO_THROW(StageColoring::ShuffleData(Table(type, 100, 3.0f), 0, 0, 6, 1, cells));
        EXPECT_EQ(ValuesOf(cells), (std::vector<int>{-1, 2, -1, 2, -1, 2})) << "an emptied cell keeps its -1";

        // The opposite gap: the low id is the one left, while the list is taken from the high end.
        std::vector<StageData::CellData> half{Flower(0), Flower(-1), Flower(0), Flower(-1), Flower(0), Flower(-1)};
        ASSERT_NO_THROW(StageColoring::ShuffleData(Table(Type::INTO_LAST_HALF, 100, 3.0f), 0, 0, 6, 1, half));
        EXPECT_EQ(ValuesOf(half), (std::vector<int>{0, -1, 0, -1, 0, -1}));
    }
}

TEST_F(StageColoringTest, TubesGiveAndTakeBackTheirEntries) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        LevelRandom::SetSeed(seed);
        StageData::CellData tube;
        tube.Type = CellType::Tube;
        tube.Value = 3;
        tube.String = "0,1,1";
        // Nine ids in seven cells, each of 0, 1 and 2 three times: the tube holds one 0 and two
        // 1s, and the flowers supply the rest.
        std::vector<StageData::CellData> cells{Flower(2), tube, Flower(0), Flower(2), Flower(1), Flower(0), Flower(2)};
        const auto before = Sorted(ValuesOf(cells));
        StageColoring::ShuffleData(Table(Type::ALL_LEVEL, 100, 3.0f), 0, 0, 7, 1, cells);
        EXPECT_EQ(Sorted(ValuesOf(cells)), before);
        // A swap may exchange a tube entry with a flower elsewhere, but the tube must keep its
        // length. The vector holds a copy of the tube, so the check reads cells[1].
        EXPECT_EQ(GameUtility::CountElements(cells[1].String), 3);
    }
}

TEST_F(StageColoringTest, AStageTheTableDoesNotCoverStaysAsGenerated) {
    auto cells = TwelveIds();
    const auto before = ValuesOf(cells);
    ShuffleInformation table;
    table.Default = {{Type::ALL_LEVEL, 100, 3}};
    // Stage 2 lies past the single default entry, so no swap is made, yet both listings are still
    // written.
    StageColoring::ShuffleData(table, 0, 2, 6, 6, cells);
    EXPECT_EQ(ValuesOf(cells), before);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Debug), 2u)
        << "the grid is listed before and after, as debug lines";
}

TEST_F(StageColoringTest, GridListing) {
    std::vector<StageData::CellData> cells(6);
    cells[0] = Flower(12);
    cells[1].Type = CellType::Wall;
    cells[2].Type = CellType::Tube;
    cells[2].Value = 3;
    cells[3].Type = CellType::Empty;
    cells[4] = Flower(4);
    cells[5].Type = CellType::PinControl;
    const auto grid = GameUtility::ConvertTo2DArray(cells, 3, 2);
    // Cells are stored from the bottom row up, so the listing starts with cells 3 to 5 and ends
    // with cells 0 to 2. Numbers are padded to two places, an empty cell is a hollow circle, walls
    // and pin controls share the filled one, and a tube shows its entry count in yellow.
    const std::string expected = "\u25CB, 4,\u25CF,\n12,\u25CF,<color=yellow> 3</color>,";
    EXPECT_EQ(StageColoring::LogData2D(grid), expected);
    // The listing is both returned and logged, and the two texts must be the same.
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Debug).back(), expected);
}
