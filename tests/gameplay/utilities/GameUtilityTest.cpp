/*
 * Checks the stateless helpers behind the game rules: path search on a grid, list and grid
 * queries, tube texts, picture ranges, palette lookup and the magnet's choice of flowers. Grids
 * have row 0 at the bottom, and a flower escapes by reaching the last row through free cells. The
 * path search is also compared with a slower column-by-column answer on random boards. Tests that
 * involve chance seed LevelRandom first, so a failure can be repeated.
 */
#include "gameplay/utilities/GameUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelRandom.h"
#include "support/World.h"

using namespace Main::Scripts;
using Gameplay::Utilities::GameUtility;
using Gameplay::Utilities::Grid2D;
using Gameplay::Utilities::LevelRandom;
using Gameplay::Utilities::Position;

namespace {

// Rows given top row first, as they read on screen: '.' free, '#' occupied.
Grid2D<char> Board(const std::vector<std::string>& topFirst) {
    const int rows = static_cast<int>(topFirst.size());
    Grid2D<char> grid(rows, static_cast<int>(topFirst[0].size()));
    // The text is flipped on the way in: text row 0 lands in grid row rows - 1, the exit row. For
    // {"#.", "X#"} the X ends up at (0, 0) and the dot at (1, 1). Rows must be present and of
    // equal length, as the width is taken from the first.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid.Columns(); ++c)
            grid(r, c) = topFirst[static_cast<size_t>(rows - 1 - r)][static_cast<size_t>(c)];
    return grid;
}

// Anything but a dot is occupied, so the X that marks a flower in the boards below blocks like a
// wall.
bool FreeCell(char cell) { return cell == '.'; }

// The escape question answered one column at a time, as a search per exit-row cell.
bool EscapesColumnByColumn(const Grid2D<char>& grid, Position start, bool markStart) {
    // HasPath does not look at the start cell, as the occupied start equal to its end shows below,
    // so a start that must be free has to be tested here.
    if (markStart && !FreeCell(grid[start])) return false;
    for (int c = 0; c < grid.Columns(); ++c)
        if (GameUtility::HasPath(grid, start, {grid.Rows() - 1, c}, FreeCell)) return true;
    return false;
}

}  // namespace

TEST(GameUtilityPath, StartEqualToEndIsAPathEvenOnAnOccupiedCell) {
    const auto grid = Board({"#"});
    EXPECT_TRUE(GameUtility::HasPath(grid, {0, 0}, {0, 0}, FreeCell));
}

TEST(GameUtilityPath, StepsAreOnlyHorizontalOrVertical) {
    // The only free exit-row cell touches the flower at the bottom left corner-to-corner only.
    const auto grid = Board({"#.", "X#"});
    EXPECT_FALSE(GameUtility::IsEscapable(grid, {0, 0}, FreeCell, false));
    EXPECT_FALSE(GameUtility::HasPath(grid, {0, 0}, {1, 1}, FreeCell));
}

TEST(GameUtilityPath, AFullExitRowLeavesOnlyItsOwnCellsEscapable) {
    const auto grid = Board({"###", "...", "..."});
    for (int c = 0; c < 3; ++c) {
        // A flower already in the exit row has arrived, even though its own cell is occupied. From
        // row 0 the search can roam rows 0 and 1 but finds no free cell above them.
        EXPECT_TRUE(GameUtility::IsEscapable(grid, {2, c}, FreeCell, false)) << c;
        EXPECT_FALSE(GameUtility::IsEscapable(grid, {2, c}, FreeCell, true)) << "a start that must be free";
        EXPECT_FALSE(GameUtility::IsEscapable(grid, {0, c}, FreeCell, false)) << c;
    }
}

TEST(GameUtilityPath, AWindingPathIsFoundAndAWallCutsIt) {
    auto grid = Board({"#.###", "#.#..", "#...#", "####X"});
    EXPECT_FALSE(GameUtility::IsEscapable(grid, {0, 4}, FreeCell, false));
    grid(0, 3) = '.';  // opens the way from the bottom right
    grid(1, 3) = '#';
    EXPECT_FALSE(GameUtility::IsEscapable(grid, {0, 4}, FreeCell, false));
    // The way is now (0,4), (0,3), (1,3), (1,2), (1,1), (2,1), (3,1). Both (0,3) and (1,3) are
    // needed, which is why opening the first while closing the second still failed.
    grid(1, 3) = '.';
    EXPECT_TRUE(GameUtility::IsEscapable(grid, {0, 4}, FreeCell, false));
}

TEST(GameUtilityPath, OneSearchAnswersAsASearchPerColumnDoes) {
    LevelRandom::SetSeed(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int rows = LevelRandom::Range(1, 7), columns = LevelRandom::Range(1, 7);
        Grid2D<char> grid(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) grid(r, c) = LevelRandom::Range(0, 100) < 45 ? '#' : '.';
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                for (bool mark : {false, true})
                    ASSERT_EQ(GameUtility::IsEscapable(grid, {r, c}, FreeCell, mark),
                              EscapesColumnByColumn(grid, {r, c}, mark))
                        << "trial " << trial << " at " << r << "," << c;
    }
}

TEST(GameUtilityQueries, CountAndFindAllScanFromTheBottomRow) {
    Grid2D<int> grid(2, 3);
    // Cell i goes to row i / 3, column i % 3, so values rise in scan order and 3 is the first cell
    // of the upper row.
    for (int i = 0; i < 6; ++i) grid(i / 3, i % 3) = i;
    EXPECT_EQ(GameUtility::Count(grid, [](int v) { return v % 2 == 0; }), 3);
    EXPECT_EQ(GameUtility::FindAll(grid, [](int v) { return v >= 2; }), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(GameUtility::GetElement(grid, {1, 0}), 3);
}

TEST(GameUtilityQueries, FilterDropsTheFirstThreeOfEachFullColour) {
    struct Pot {
        char name;
        int color;
    };
    const Pot a{'A', 2}, b{'B', 2}, c{'C', 5}, d{'D', 2}, e{'E', 2};
    std::vector<const Pot*> result;
    const auto colour = [](const Pot* pot) { return pot->color; };
    // Colour 2 has a, b, d and e: the first three go as a full group, e stays, and c is too few to
    // go. The return value is the number left. The second call shows that result is replaced, not
    // added to.
    EXPECT_EQ(GameUtility::Filter(std::vector<const Pot*>{&a, &b, &c, &d, &e}, colour, 3, result), 2);
    EXPECT_EQ(result, (std::vector<const Pot*>{&c, &e}));
    EXPECT_EQ(GameUtility::Filter(std::vector<const Pot*>{&a, &b}, colour, 3, result), 2);
    EXPECT_EQ(result, (std::vector<const Pot*>{&a, &b}));
}

TEST(GameUtilityQueries, ListHelpers) {
    EXPECT_EQ(GameUtility::GetAll(std::vector<int>{1, 2, 3},
                                  [](int v) {
                                      return v == 2 ? std::vector<int>{} : std::vector<int>{v, v * 10};
                                  }),
              (std::vector<int>{1, 10, 3, 30}));
    EXPECT_EQ(GameUtility::GetIndexes(std::vector<int>{4, 0, 4, 1}, [](int v) { return v == 4; }),
              (std::vector<int>{0, 2}));
    std::vector<int> list{1, 2};
    GameUtility::Refill(list, [](int& v) { v *= 3; });
    EXPECT_EQ(list, (std::vector<int>{3, 6}));
}

TEST(GameUtilityGrid, ArrayAndGridMapCellsByColumnPlusWidthTimesRow) {
    std::vector<int> cells{0, 1, 2, 3, 4, 5};
    // The grid holds pointers into cells, so the vector must not be resized while the grid is in
    // use. Width 3 puts index 5 at row 5 / 3 = 1, column 5 - 3 * 1 = 2. A size of 4 by 2 needs
    // eight cells where six exist, and throws.
    auto grid = GameUtility::ConvertTo2DArray(cells, 3, 2);
    EXPECT_EQ(*grid(1, 0), 3);
    EXPECT_EQ(grid(0, 2), &cells[2]) << "the grid refers to the very cells";
    EXPECT_EQ(GameUtility::ConvertToArray(grid)[4], &cells[4]);
    EXPECT_EQ(GameUtility::GetIndexStage(3, 1, 2), 5);
    EXPECT_EQ(GameUtility::GetRow(3, 5), 1);
    EXPECT_EQ(GameUtility::GetColumn(3, 1, 5), 2);
    EXPECT_THROW(GameUtility::ConvertTo2DArray(cells, 4, 2), std::out_of_range);
}

TEST(GameUtilityTubes, TubeTexts) {
    struct Case {
        std::string text;
        std::vector<int> ids;
        int count;
        bool hasLast;
        int last;
    };
    // Blank entries are treated in two ways. CountElements counts them, so a text that is not
    // empty gives its commas plus one: "4,,0" is 3. ToListIDs and LastValue skip them, so "12,3,"
    // ends in 3. Zero is an ordinary id, not a blank.
    const std::vector<Case> cases = {
        {"", {}, 0, false, -1},       {"7", {7}, 1, true, 7},         {"4,0,4", {4, 0, 4}, 3, true, 4},
        {"4,,0", {4, 0}, 3, true, 0}, {"12,3,", {12, 3}, 3, true, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameUtility::ToListIDs(c.text), c.ids) << c.text;
        EXPECT_EQ(GameUtility::CountElements(c.text), c.count) << c.text;
        // 99 is no expected answer, so the empty text proves that LastValue writes -1 even when it
        // returns false.
        int last = 99;
        EXPECT_EQ(GameUtility::LastValue(c.text, last), c.hasLast) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
    std::string list;
    GameUtility::AppendAsList(list, 4);
    GameUtility::AppendAsList(list, 0);
    EXPECT_EQ(list, "4,0");
    EXPECT_THROW(GameUtility::ToListIDs("4,x"), engine::Exception);
}

TEST(GameUtilityPicture, StageRanges) {
    using Range = std::pair<int, int>;
    // Ranges are first index and one past the last, in rows of 32 counted from the bottom, while
    // stages come from the top. Stage 0 with 8 rows starts at 1024 - 8 * 32 = 768, and stage 1
    // ends there and starts 12 * 32 lower, at 384.
    EXPECT_EQ(GameUtility::GetIndexInPicture({8, 12, 12}, 0), Range(768, 1024));
    EXPECT_EQ(GameUtility::GetIndexInPicture({8, 12, 12}, 1), Range(384, 768));
    EXPECT_EQ(GameUtility::GetIndexInPicture({8, 12, 12}, 2), Range(0, 384));
    EXPECT_EQ(GameUtility::GetIndexInPicture({20, 12}, 0), Range(384, 1024));
    EXPECT_EQ(GameUtility::GetIndexInPicture({20, 12}, 1), Range(0, 384));
    EXPECT_EQ(GameUtility::GetIndexInPicture({32}, 0), Range(0, 1024));
    EXPECT_THROW(GameUtility::GetIndexInPicture({8, 12, 12}, 3), std::out_of_range);
    EXPECT_THROW(GameUtility::GetIndexInPicture({20, 12}, 2), std::out_of_range);
    EXPECT_THROW(GameUtility::GetIndexInPicture({32}, 1), std::out_of_range);
}

class GameUtilityPalette : public testing_support::WorldTest {};

TEST_F(GameUtilityPalette, IndexOfBaseColorMatchesWithinAThousandth) {
    EXPECT_EQ(GameUtility::IndexOfBaseColor({1, 1, 1, 1}), 5);
    EXPECT_EQ(GameUtility::IndexOfBaseColor({0.9995f, 1, 1, 1}), 5);
    EXPECT_EQ(GameUtility::IndexOfBaseColor(Definitions::Const::BASE_COLORS[22]), 22);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 0u);
    // A colour that matches nothing falls back to 5, the same index white gives, so only the error
    // in the console tells the two apart.
    EXPECT_EQ(GameUtility::IndexOfBaseColor({0.5f, 0.5f, 0.5f, 1}), 5);
    EXPECT_TRUE(console->Contains("Unable to find base color RGBA(0.500, 0.500, 0.500, 1.000)"));
}

TEST_F(GameUtilityPalette, OffsetsAndNearestColours) {
    // The palette is laid out five to a row in steps of 0.2: index 12 is column 12 % 5 = 2, row 12
    // / 5 = 2, giving (0.4, 0.4), and index 3 gives (0.6, 0).
    EXPECT_EQ(GameUtility::GetOffsetFromPalette(Definitions::Const::BASE_COLORS[12]), (Vector2{0.4f, 0.4f}));
    EXPECT_EQ(GameUtility::GetOffsetFromPalette(Definitions::Const::BASE_COLORS[24]), (Vector2{0.8f, 0.8f}));
    EXPECT_EQ(GameUtility::GetOffsetFromPalette(Definitions::Const::BASE_COLORS[3]), (Vector2{0.6f, 0.0f}));
    for (size_t i = 0; i < Definitions::Const::BASE_COLORS.size(); ++i)
        EXPECT_EQ(GameUtility::GetSimilarColorFromPalette(Definitions::Const::BASE_COLORS[i]),
                  Definitions::Const::BASE_COLORS[i])
            << i;
    // A slightly darker pure blue is nearest the palette's blue.
    EXPECT_EQ(GameUtility::GetSimilarColorFromPalette({0.15f, 0.44f, 0.95f, 1}), Definitions::Const::BASE_COLORS[22]);
}

TEST(GameUtilityPaletteTable, PaletteEntriesAreTheHexBytesOver255) {
    const auto& c = Definitions::Const::BASE_COLORS[10];  // B28A4A
    EXPECT_FLOAT_EQ(c.r, 0xB2 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 0x8A / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0x4A / 255.0f);
    EXPECT_EQ(c.a, 1.0f);
    // The hex text is matched by exact case, so lower-case letters find nothing and give -1.
    EXPECT_EQ(Definitions::Const::IndexOfHex("66424A"), 24);
    EXPECT_EQ(Definitions::Const::IndexOfHex("66424a"), -1);
}

// ---- The magnet's choice ----

namespace {
struct Flower {
    int id;
    int color;
    bool operator==(const Flower&) const = default;
};
struct Tray {
    int id;
    int color;
    bool operator==(const Tray&) const = default;
};
auto PotColor = [](const Tray& pot) { return pot.color; };
auto FlowerColor = [](const Flower& cell) { return cell.color; };
}  // namespace

TEST(GameUtilityMagnet, ATrayColourIsCompletedFromTheBoard) {
    LevelRandom::SetSeed(1);
    const std::vector<Tray> tray{{1, 3}};
    const std::vector<Flower> board{{10, 3}, {11, 7}, {12, 3}, {13, 7}, {14, 7}};
    const auto choice = GameUtility::ChooseMagnetTargets(tray, PotColor, board, FlowerColor);
    EXPECT_EQ(choice.colorId, 3);
    // A group is three, so one pot in the tray leaves 3 - 1 = 2 to fetch. Colour 7 has a full
    // three on the board, yet the colour already in the tray comes first.
    EXPECT_EQ(choice.collectCount, 2);
    ASSERT_EQ(choice.candidates.size(), 2u);
    for (const auto& f : choice.candidates) EXPECT_EQ(f.color, 3);
}

TEST(GameUtilityMagnet, ATrayColourTheBoardCannotCompleteGivesWayToAFullBoardColour) {
    const std::vector<Tray> tray{{1, 3}};
    const std::vector<Flower> board{{10, 3}, {11, 7}, {13, 7}, {14, 7}, {15, 7}};
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        LevelRandom::SetSeed(seed);
        const auto choice = GameUtility::ChooseMagnetTargets(tray, PotColor, board, FlowerColor);
        EXPECT_EQ(choice.colorId, 7);
        EXPECT_EQ(choice.collectCount, 3);
        // The candidates are all four flowers of the colour, while collectCount says how many to
        // take. Callers must not assume that the two are equal.
        EXPECT_EQ(choice.candidates.size(), 4u);
    }
}

TEST(GameUtilityMagnet, NothingQualifies) {
    const std::vector<Tray> tray{{1, 3}};
    const std::vector<Flower> board{{10, 3}, {11, 7}, {12, 7}};
    // Colour 3 needs two more but the board has one, and colour 7 has two of the three it would
    // need with none in the tray. No choice is reported as colour -1.
    EXPECT_EQ(GameUtility::ChooseMagnetTargets(tray, PotColor, board, FlowerColor).colorId, -1);
    EXPECT_EQ(GameUtility::ChooseMagnetTargets(std::vector<Tray>{}, PotColor, board, FlowerColor).colorId, -1);
}

TEST(GameUtilityMagnet, CompleteTrayGroupsAreLeftAside) {
    // Three of colour 3 are merging already; the lone colour-5 pot decides.
    const std::vector<Tray> tray{{1, 3}, {2, 3}, {3, 3}, {4, 5}};
    const std::vector<Flower> board{{10, 3}, {11, 3}, {12, 3}, {13, 5}, {14, 5}};
    LevelRandom::SetSeed(3);
    // Colour 3 would also pass as a full board colour with its three flowers. Colour 5 needs 3 - 1
    // = 2 and the board has exactly two, so it is chosen.
    const auto choice = GameUtility::ChooseMagnetTargets(tray, PotColor, board, FlowerColor);
    EXPECT_EQ(choice.colorId, 5);
    EXPECT_EQ(choice.collectCount, 2);
}
