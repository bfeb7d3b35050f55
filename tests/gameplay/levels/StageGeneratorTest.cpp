/*
 * Checks how StageData gives flowers their values, and how ClearingCheck judges whether a stage
 * can be emptied. Layouts are drawn as text, turned into a flat cell array, filled through
 * RegenerateFlags, FillMap or FillRandomItem, and read back cell by cell. Filling runs in reverse
 * of play: value 0 is placed first and comes off last. Random choices go through static
 * LevelRandom calls, so a test that needs a repeatable fill sets the seed just before it. Later
 * tests run the generator beside a plain version that searches anew at each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "gameplay/levels/ClearingCheck.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelRandom.h"

using namespace Main::Scripts::Structures::LevelMap;
using Main::Scripts::Definitions::FlagItem;
using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using Main::Scripts::Gameplay::Utilities::Position;
using CellType = StageData::CellType;
using Direction = StageData::Direction;

namespace {

// Rows top first: 'o' flower, 'L' locked flower, '.' hole, '#' wall, '^' '>' 'v' '<' a tube of
// `capacity` facing that way, 'P' a control pin facing down, 'Q' a wall pin facing down.
StageData Stage(const std::vector<std::string>& topFirst, int capacity = 2) {
    StageData stage;
    stage.Height = static_cast<int>(topFirst.size());
    stage.Width = static_cast<int>(topFirst[0].size());
    for (int r = 0; r < stage.Height; ++r) {
        // Row 0 of the stage is the bottom, so the strings are read from the back. Stage({"#",
        // "o"}) puts the flower in Data[0] and the wall in Data[1], which the tests that index
        // Data directly rely on.
        for (char ch : topFirst[static_cast<size_t>(stage.Height - 1 - r)]) {
            StageData::CellData cell;
            switch (ch) {
                case 'o': cell.Type = CellType::Coil; break;
                case 'L': cell.Type = CellType::CoilLocked; break;
                case '#': cell.Type = CellType::Wall; break;
                case 'P':
                    cell.Type = CellType::PinControl;
                    cell.Direction = Direction::Down;
                    break;
                case 'Q':
                    cell.Type = CellType::PinWall;
                    cell.Direction = Direction::Down;
                    break;
                case '^':
                case '>':
                case 'v':
                case '<':
                    cell.Type = CellType::Tube;
                    cell.Value = capacity;
                    cell.Direction = ch == '^'   ? Direction::Up
                                     : ch == '>' ? Direction::Right
                                     : ch == 'v' ? Direction::Down
                                                 : Direction::Left;
                    break;
                default: cell.Type = CellType::Empty; break;
            }
            stage.Data.push_back(cell);
        }
    }
    return stage;
}

// There is no bounds check, so row and column must lie on the board. In a stage two wide, row 1
// column 0 is Data[2].
const StageData::CellData& At(const StageData& stage, int row, int column) {
    return stage.Data[static_cast<size_t>(column + stage.Width * row)];
}

// The order cells are filled in, from a value function that numbers every step.
std::vector<Position> FillOrder(StageData& stage) {
    // FillMap is called directly here, so the flags it works from must be set first: flowers open,
    // walls and tubes solid, holes and pins passable. The -2 keeps a flower without a value apart
    // from step 0.
    for (auto& cell : stage.Data) {
        if (cell.Type == CellType::Coil || cell.Type == CellType::CoilLocked) {
            cell.Flag = FlagItem::EMPTY;
            cell.Value = -2;
        } else {
            cell.Flag =
                cell.Type == CellType::Wall || cell.Type == CellType::Tube ? FlagItem::FILLED : FlagItem::IGNORED;
        }
    }
    // The grid holds pointers into stage.Data, so the fill writes straight to the stage, and Data
    // must not be resized while the grid is in use.
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    int step = 0;
    StageData::FillMap(grid, [&step] { return step++; });
    std::vector<Position> order(static_cast<size_t>(step));
    for (int r = 0; r < stage.Height; ++r)
        for (int c = 0; c < stage.Width; ++c)
            if (At(stage, r, c).Value >= 0) order[static_cast<size_t>(At(stage, r, c).Value)] = {r, c};
    return order;
}

}  // namespace

// The exit is at the top, so filling a higher flower first would cut off those under it; whatever
// the shuffle gives, only bottom-up is accepted. Three flowers make three steps, and one value
// serves three steps in a row, so all get 0.
TEST(StageGenerator, AColumnUnderAHoleFillsBottomUpWithOneValue) {
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
        LevelRandom::SetSeed(seed);
        StageData stage = Stage({".", "o", "o", "o"});
        const StageData copy = stage;
        EXPECT_EQ(FillOrder(stage), (std::vector<Position>{{0, 0}, {1, 0}, {2, 0}}));
        stage = copy;
        stage.RegenerateFlags();
        for (int r = 0; r < 3; ++r) EXPECT_EQ(At(stage, r, 0).Value, 0);
        EXPECT_EQ(At(stage, 3, 0).Value, -1);
        EXPECT_EQ(At(stage, 3, 0).Flag, FlagItem::IGNORED);
        EXPECT_TRUE(ClearingCheck::InValueOrder(stage).cleared);
    }
}

TEST(StageGenerator, ResetSetsEachKindOfCell) {
    // Four flowers, one of them the tube's outlet, plus two pushes for the tube's capacity make
    // six steps, so two values are used three times each.
    StageData stage = Stage({"o#.P", "^oLo"}, 2);
    // A leftover queue of two would make this tube look full, so the reset has to clear it before
    // the fill starts.
    stage.Data[0].String = "9,9";
    LevelRandom::SetSeed(1);
    stage.RegenerateFlags();
    EXPECT_EQ(At(stage, 1, 1).Flag, FlagItem::FILLED);  // wall
    EXPECT_EQ(At(stage, 1, 1).Value, -1);
    EXPECT_EQ(At(stage, 1, 2).Flag, FlagItem::IGNORED);  // hole
    EXPECT_EQ(At(stage, 1, 3).Flag, FlagItem::IGNORED);  // pin
    EXPECT_EQ(At(stage, 0, 0).Value, 2) << "a tube keeps its capacity";
    EXPECT_EQ(GameUtility::CountElements(At(stage, 0, 0).String), 2);
    std::string fault;
    EXPECT_TRUE(ClearingCheck::ValuesInThrees(stage, fault)) << fault;
}

TEST(StageGenerator, ATubePushesItsCapacityAndTheOutletTakesTheLastValue) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        LevelRandom::SetSeed(seed);
        // The outlet is listed once as a flower and twice for the capacity of 2. Step numbers
        // differ, so the rule against repeating a value plays no part: 0 and 1 are pushed, the
        // tube is full, and 2 stays on the outlet.
        StageData stage = Stage({"o", "^"});
        const auto order = FillOrder(stage);
        ASSERT_EQ(order.size(), 3u) << "the outlet is a candidate three times";
        EXPECT_EQ(At(stage, 0, 0).String, "0,1") << "pushed in order";
        EXPECT_EQ(At(stage, 1, 0).Value, 2);
        EXPECT_EQ(At(stage, 1, 0).Flag, FlagItem::FILLED);
    }
}

TEST(StageGenerator, NoSecondPushOfAValueThroughTheSameOutletWhileAnotherCellCanTakeIt) {
    StageData stage = Stage({"oo", "^#"});
    for (auto& cell : stage.Data) cell.Flag = cell.Type == CellType::Coil ? FlagItem::EMPTY : FlagItem::FILLED;
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    const Position outlet{1, 0}, other{1, 1};
    std::optional<Position> lastPush;
    EXPECT_EQ(StageData::FillRandomItem({outlet, outlet, other}, grid, 5, lastPush), outlet);
    EXPECT_EQ(At(stage, 0, 0).String, "5");
    ASSERT_EQ(lastPush, outlet);
    // The queue ends in 5, still has room, and the last push went through this outlet, so a second
    // 5 is refused there and goes to the next candidate.
    EXPECT_EQ(StageData::FillRandomItem({outlet, other}, grid, 5, lastPush), other);
    EXPECT_EQ(At(stage, 1, 1).Value, 5);
    EXPECT_FALSE(lastPush.has_value()) << "a normal fill clears the last push";
    // With a different value the same outlet pushes again.
    EXPECT_EQ(StageData::FillRandomItem({outlet}, grid, 6, lastPush), outlet);
    EXPECT_EQ(At(stage, 0, 0).String, "5,6");
}

TEST(StageGenerator, ACandidateThatWouldCutAnotherOffWaitsItsTurn) {
    // Marking the top cell first would wall the one below in: only the bottom cell is accepted.
    StageData stage = Stage({"o#", "o#"});
    for (auto& cell : stage.Data) cell.Flag = cell.Type == CellType::Coil ? FlagItem::EMPTY : FlagItem::FILLED;
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    std::optional<Position> lastPush;
    EXPECT_EQ(StageData::FillRandomItem({{1, 0}, {0, 0}}, grid, 0, lastPush), (Position{0, 0}));
    EXPECT_EQ(At(stage, 1, 0).Flag, FlagItem::EMPTY) << "a refused candidate goes back to empty";
}

// Data[0] is the flower, shut in by the wall above. It has no way out, yet each step must use up a
// candidate, or a fill with shut-in flowers would never end.
TEST(StageGenerator, WhenNoCandidateCanBeTakenTheLastTriedIsFilledAnyway) {
    StageData stage = Stage({"#", "o"});
    stage.Data[0].Flag = FlagItem::EMPTY;
    stage.Data[1].Flag = FlagItem::FILLED;
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    std::optional<Position> lastPush;
    EXPECT_EQ(StageData::FillRandomItem({{0, 0}}, grid, 4, lastPush), (Position{0, 0}));
    EXPECT_EQ(At(stage, 0, 0).Value, 4);
}

TEST(StageGenerator, TubeTargets) {
    // Tubes stand at (2, 1) facing left, (1, 1) facing up and (0, 1) facing right. The answer
    // depends on the neighbours' directions, so (2, 1) can be asked about although it is a tube
    // itself.
    StageData stage = Stage({"o<o", "o^o", "o>o"});
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    Position tube;
    EXPECT_TRUE(StageData::TryGetTubeTarget(grid, {2, 1}, tube));  // fed from below by '^'
    EXPECT_EQ(tube, (Position{1, 1}));
    EXPECT_TRUE(StageData::TryGetTubeTarget(grid, {0, 2}, tube));  // fed from the left by '>'
    EXPECT_EQ(tube, (Position{0, 1}));
    EXPECT_TRUE(StageData::TryGetTubeTarget(grid, {2, 0}, tube));  // fed from the right by '<'
    EXPECT_EQ(tube, (Position{2, 1}));
    EXPECT_FALSE(StageData::TryGetTubeTarget(grid, {0, 0}, tube));
    // A failed lookup overwrites the out argument, so the (2, 1) left by the previous call does
    // not survive.
    EXPECT_EQ(tube, (Position{-1, -1}));
    EXPECT_FALSE(StageData::TryGetTubeTarget(grid, {1, 0}, tube)) << "a tube beside that faces away";
}

// The target lies behind the pin: facing Down from row 4 gives row 5. A wall pin reaches three
// cells, so facing Up from row 5 gives row 2. Step goes along the direction instead.
TEST(StageGenerator, PinTargetsLieAgainstThePinsDirection) {
    EXPECT_EQ(StageData::PinTarget({4, 1}, CellType::PinControl, Direction::Down), (Position{5, 1}));
    EXPECT_EQ(StageData::PinTarget({5, 2}, CellType::PinWall, Direction::Up), (Position{2, 2}));
    EXPECT_EQ(StageData::PinTarget({3, 3}, CellType::PinControl, Direction::Left), (Position{3, 4}));
    EXPECT_EQ(StageData::Step({4, 1}, Direction::Down), (Position{3, 1}));
}

TEST(StageGenerator, ATubeFacingNoDirectionFailsTheGeneration) {
    StageData stage = Stage({"o", "^"});
    stage.Data[0].Direction = static_cast<Direction>(4);
    EXPECT_THROW(stage.RegenerateFlags(), std::out_of_range);
}

TEST(StageGenerator, ATubeWhoseOutletIsOffTheBoardFailsTheGeneration) {
    // Each side: the outlet lies one cell past the edge the tube faces.
    for (const char* row : {"<o", "o>"}) {
        // With Width 2, "o>" puts the outlet at (0, 2), whose flat index 2 + 2 * 0 is also that of
        // (1, 0). A check of the flat index alone would accept it, so row and column need checking
        // separately.
        StageData stage = Stage({"oo", row});
        EXPECT_THROW(stage.RegenerateFlags(), std::out_of_range) << row;
    }
    StageData down = Stage({"oo", "ov"});
    EXPECT_THROW(down.RegenerateFlags(), std::out_of_range);
    StageData up = Stage({"^o", "oo"});
    EXPECT_THROW(up.RegenerateFlags(), std::out_of_range);
}

TEST(StageGenerator, GeneratedStagesClearFromTheHighestValueDown) {
    // Flowers plus tube capacity must come to a multiple of three for the values to come in
    // threes. The layouts give 9, 12 (ten flowers and a tube of 2), 9, and 9 (seven flowers and a
    // tube of 2).
    const std::vector<std::vector<std::string>> layouts = {
        {"oooo", "o#o.", "ooo."},
        {"o.oo", "oLoo", "#o#o", "#^#o"},
        {"ooo", "PoQ", "ooo", "oo."},
        {"o>o#", "oo#o", "oo.."},
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        for (std::uint32_t seed = 0; seed < 30; ++seed) {
            LevelRandom::SetSeed(seed);
            StageData stage = Stage(layouts[l], 2);
            stage.RegenerateFlags();
            std::string fault;
            ASSERT_TRUE(ClearingCheck::ValuesInThrees(stage, fault)) << l << ": " << fault;
            const auto result = ClearingCheck::InValueOrder(stage);
            ASSERT_TRUE(result.cleared) << "layout " << l << " seed " << seed << ": " << result.fault;
        }
    }
}

namespace {

// A stage of random flowers, walls, holes and tubes (every outlet on the board); of every 20
// cells about `walls` are walls and `holes` holes.
StageData RandomStage(std::mt19937& random, int width, int height, unsigned walls = 5, unsigned holes = 1) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'o'));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // The roll of 0 to 19 is cut into bands. With the default 5 and 1, 0 to 4 is a wall, 5
            // a hole, 6 an upward tube and 7 a tube facing right. In the top row a 6 falls through
            // to the next test and faces right if there is a column beside it.
            const auto roll = random() % 20;
            char& ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (roll < walls)
                ch = '#';
            else if (roll < walls + holes)
                ch = '.';
            else if (roll < walls + holes + 1 && r > 0)
                ch = '^';  // faces the row above, top first
            else if (roll < walls + holes + 2 && c + 1 < width)
                ch = '>';
        }
    return Stage(rows, 1 + static_cast<int>(random() % 3));
}

// The fill as one whole-grid search per step would make it, through the public single step.
void FillSearchingEveryStep(StageData& stage) {
    // Tubes keep Value, which is their capacity, while their queues are emptied because pushes
    // append to them.
    for (auto& cell : stage.Data) {
        switch (cell.Type) {
            case CellType::Coil:
            case CellType::CoilLocked:
                cell.Value = -2;
                cell.Flag = FlagItem::EMPTY;
                break;
            case CellType::Wall:
                cell.Value = -1;
                cell.Flag = FlagItem::FILLED;
                break;
            case CellType::Tube: cell.Flag = FlagItem::FILLED; break;
            default:
                cell.Value = -1;
                cell.Flag = FlagItem::IGNORED;
                break;
        }
        cell.String.clear();
    }
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    std::vector<Position> candidates;
    // Candidates are gathered row by row from the bottom, since the same seed gives the same
    // shuffle only for the same starting list. An outlet goes in once for each flower the tube can
    // queue, besides its own entry as a flower.
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Columns(); ++c) {
            const auto& cell = *grid(r, c);
            if (cell.Flag == FlagItem::EMPTY) candidates.push_back({r, c});
            if (cell.Type == CellType::Tube)
                for (int i = 0; i < cell.Value; ++i) candidates.push_back(StageData::Step({r, c}, cell.Direction));
        }
    std::optional<Position> lastPush;
    // The counter numbers steps, and value / 3 is what gets placed: steps 0, 1 and 2 give 0, step
    // 3 gives 1. Each step takes out one candidate, so the loop ends.
    for (int value = 0; !candidates.empty(); ++value) {
        LevelRandom::Shuffle(candidates);
        const Position filled = StageData::FillRandomItem(candidates, grid, value / 3, lastPush);
        // One occurrence is erased, so an outlet listed three times stays a candidate for two more
        // steps. The returned cell has to be an entry of the list.
        candidates.erase(std::find(candidates.begin(), candidates.end(), filled));
    }
}

// The kept fill and the fill searching every step, from one seed: the same stage and the same
// next draw.
void ExpectKeptFillsAsSearched(const StageData& layout, std::uint32_t seed, const std::string& where) {
    // A failed ASSERT leaves this helper only, not the test calling it, so later layouts still
    // run.
    StageData kept = layout, searched = layout;
    LevelRandom::SetSeed(seed);
    kept.RegenerateFlags();
    // A draw after the fill shows whether both fills used the same amount of random state, which
    // equal stages alone would not.
    const int afterKept = LevelRandom::Range(0, 1 << 30);
    LevelRandom::SetSeed(seed);
    FillSearchingEveryStep(searched);
    ASSERT_EQ(LevelRandom::Range(0, 1 << 30), afterKept) << where << ": the generator moved on apart";
    for (size_t i = 0; i < kept.Data.size(); ++i) {
        ASSERT_EQ(kept.Data[i].Value, searched.Data[i].Value) << where << " cell " << i;
        ASSERT_EQ(kept.Data[i].String, searched.Data[i].String) << where << " cell " << i;
        ASSERT_EQ(kept.Data[i].Flag, searched.Data[i].Flag) << where << " cell " << i;
    }
}

}  // namespace

TEST(StageGenerator, KeepingTheSearchBetweenStepsFillsAsASearchEveryStepWould) {
    // Narrow walled ways make fills that would shut cells in, and stages with entries already shut
    // in; many holes make pockets that hold no entry, and large stages long ways round a wall.
    struct Mix {
        int rounds, largest;
        unsigned walls, holes;
    };
    const Mix mixes[] = {{300, 12, 5, 1}, {300, 12, 4, 6}, {150, 20, 6, 2}, {150, 20, 3, 8}, {150, 16, 2, 12}};
    // A fixed seed and plain remainders give the same stages on each platform, so a round named in
    // a failure can be reproduced.
    std::mt19937 random(7);
    for (const Mix& mix : mixes) {
        for (int round = 0; round < mix.rounds; ++round) {
            const auto side = static_cast<unsigned>(mix.largest - 1);
            const int width = 2 + static_cast<int>(random() % side), height = 2 + static_cast<int>(random() % side);
            const StageData layout = RandomStage(random, width, height, mix.walls, mix.holes);
            const auto seed = static_cast<std::uint32_t>(random());
            ExpectKeptFillsAsSearched(
                layout, seed,
                std::to_string(mix.walls) + "/" + std::to_string(mix.holes) + " round " + std::to_string(round));
        }
    }
    // Pockets of holes behind one flower, too large to follow within a step, and a tube's outlet
    // walled in with it; a flower between two walled-in holes, its cells above and below joined
    // round the walls.
    const std::vector<std::vector<std::string>> layouts = {
        {"ooooooo", "oo#o#oo", "o#.o.#o", "oo#o#oo", "ooooooo"},
        {"oooooooooo", "oooooooooo", "####o#####", "..........", "..........", "..........", "..........", "..........",
         "..........", "..........", "..........", "..........", "..........", "o........o"},
        {"oooooooo", "o##o##oo", "o#..#.#o", "o#..o.#o", "o#..^.#o", "o######o", "oooooooo", "oooooooo"},
    };
    for (size_t l = 0; l < layouts.size(); ++l)
        for (std::uint32_t seed = 0; seed < 40; ++seed)
            ExpectKeptFillsAsSearched(Stage(layouts[l], 2), seed,
                                      "layout " + std::to_string(l) + " seed " + std::to_string(seed));
}

TEST(ClearingCheckTest, FindsAStageThatCannotBeCleared) {
    // Value 1 sits under value 0 in a walled column: taking 1 first is impossible.
    StageData stage = Stage({"#o#", "#o#"});
    stage.Data[1].Value = 1;
    stage.Data[4].Value = 0;
    const auto result = ClearingCheck::InValueOrder(stage);
    EXPECT_FALSE(result.cleared);
    EXPECT_NE(result.fault.find("value 1"), std::string::npos) << result.fault;
}

TEST(ClearingCheckTest, OnTheBoardPinsAndLocksHoldFlowersBack) {
    // The pin under the top flower closes the only way up until that flower goes.
    StageData pinned = Stage({"o", "P", "o"});
    // Data[0] is the bottom flower and Data[2] the top one. The pin faces down, so its target is
    // the flower one step above it.
    pinned.Data[0].Value = 0;
    pinned.Data[2].Value = 0;
    // The function maps a value to its colour, here one colour per value, and the last argument
    // limits the tray. The stage must clear with 0, so 0 sets no limit here, unlike a TrayModel of
    // 0 slots, which starts full.
    auto result = ClearingCheck::OnBoard(
        pinned, [](int v) { return v; }, 0);
    EXPECT_TRUE(result.cleared) << result.fault;
    EXPECT_EQ(result.taken, 2);
    // A locked flower walled in beside nothing that could leave before it never opens.
    StageData locked = Stage({"L", "#"});
    locked.Data[1].Value = 0;
    result = ClearingCheck::OnBoard(
        locked, [](int v) { return v; }, 0);
    EXPECT_FALSE(result.cleared);
    // A tray of two slots cannot hold two colours waiting.
    StageData colours = Stage({"oo", "oo"});
    // Four values are four colours, so nothing merges and all four flowers have to wait: too many
    // for 2 slots, while 5 leaves one spare.
    for (int i = 0; i < 4; ++i) colours.Data[static_cast<size_t>(i)].Value = i;
    EXPECT_FALSE(ClearingCheck::OnBoard(
                     colours, [](int v) { return v; }, 2)
                     .cleared);
    EXPECT_TRUE(ClearingCheck::OnBoard(
                    colours, [](int v) { return v; }, 5)
                    .cleared);
}
