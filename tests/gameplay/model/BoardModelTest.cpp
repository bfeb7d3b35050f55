/*
 * Tests the board during play, in BoardModel, and the tray that collects flowers, in TrayModel.
 * Boards are built from text stages or cell by cell, changed by Take, and asked which cells have a
 * way to the exit row at the top. What Take returns tells which locks and pins it opened and
 * whether a tube refilled the cell. Two random tests compare the board-wide floods with a search
 * from each cell on a separate grid, which must be kept in step with the board.
 */
#include "gameplay/model/BoardModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "gameplay/utilities/GameUtility.h"
#include "support/StageText.h"

using Main::Scripts::Gameplay::BoardModel;
using Main::Scripts::Gameplay::TrayModel;
using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::Grid2D;
using StageData = BoardModel::StageData;
using testing_support::ParseStage;
using CellType = StageData::CellType;

namespace {

// The cell at (row from the top, column).
int Cell(const BoardModel& board, int top, int column) { return board.Index(board.Rows() - 1 - top, column); }

// Each case asks about one flower before and after another is taken. Positions count rows from the
// top, like the text, so they go through Cell to become board indexes.
struct LeaveCase {
    const char* name;
    std::vector<std::string> rows;
    int askTop, askColumn;  // the flower asked about
    bool before;            // whether it can leave as the stage starts
    int takeTop, takeColumn;
    bool after;  // whether it can leave once the other flower is taken
};

}  // namespace

TEST(BoardModel, AnswersWhichFlowerCanLeaveBeforeAndAfterATake) {
    const std::vector<LeaveCase> cases = {
        {"a free flower leaves through a hole", {". 1", "0 #"}, 1, 0, true, 0, 1, true},
        {"a flower under another waits for it", {"# 0 #", "# 1 #"}, 1, 1, false, 0, 1, true},
        {"a walled-in flower stays whatever goes", {"0 #", "# 1"}, 1, 1, false, 0, 0, false},
        {"a pin shuts its cell until the flower it guards goes", {"# 0 #", "# Cv #", "# 1 #"}, 2, 1, false, 0, 1, true},
        {"a locked flower on the exit row waits for a neighbour", {"L0 1"}, 0, 0, false, 0, 1, true},
        {"a locked flower ignores a flower that is not its neighbour", {"L0 # 1"}, 0, 0, false, 0, 2, false},
    };
    for (const auto& c : cases) {
        BoardModel board = BoardModel::FromStage(ParseStage(c.rows));
        const int asked = Cell(board, c.askTop, c.askColumn);
        EXPECT_EQ(board.CanLeave(asked), c.before) << c.name;
        EXPECT_EQ(board.WayOut()[static_cast<size_t>(asked)] != 0, board.HasWayOut(asked)) << c.name;
        const auto taken = board.Take(Cell(board, c.takeTop, c.takeColumn));
        EXPECT_FALSE(taken.refilled) << c.name;
        EXPECT_EQ(board.CanLeave(asked), c.after) << c.name;
    }
}

TEST(BoardModel, ATakeReportsTheLocksAndPinsItOpened) {
    BoardModel locked = BoardModel::FromStage(ParseStage({"L0 1 L2"}));
    auto taken = locked.Take(Cell(locked, 0, 1));
    EXPECT_EQ(taken.unlocked, (std::vector<int>{Cell(locked, 0, 0), Cell(locked, 0, 2)}));
    EXPECT_FALSE(locked.IsLocked(Cell(locked, 0, 0)));

    BoardModel pinned = BoardModel::FromStage(ParseStage({"# 0 #", "# Cv #", "# 1 #"}));
    // The pin fills its own cell until the flower above it, its target, is taken; only then can
    // flower 1 pass.
    EXPECT_FALSE(pinned.IsFree(Cell(pinned, 1, 1)));
    taken = pinned.Take(Cell(pinned, 0, 1));
    EXPECT_EQ(taken.releasedPins, std::vector<int>{Cell(pinned, 1, 1)});
    EXPECT_TRUE(pinned.IsFree(Cell(pinned, 1, 1)));
    EXPECT_THROW(pinned.Take(Cell(pinned, 0, 1)), std::logic_error) << "nothing left there to take";
}

TEST(BoardModel, ATubeRefillsItsOutletUntilItIsEmpty) {
    // The outlet is drawn as a hole, but the loop below relies on FromStage having already put a
    // flower there. Flowers come off the back of the queue, so "4,7,9" gives 9, 7, 4.
    BoardModel board = BoardModel::FromStage(ParseStage({"# . #", "# T^4,7,9 #"}));
    const int outlet = Cell(board, 0, 1);
    std::vector<int> left;
    while (board.HasFlower(outlet)) {
        ASSERT_TRUE(board.CanLeave(outlet));
        left.push_back(board.ValueAt(outlet));
        // Read before the take, since Take moves the next flower out of the queue. With 9 on the
        // outlet two are queued, so refills follow 9 and 7 but not 4.
        const bool more = board.QueuedCount() > 0;
        EXPECT_EQ(board.Take(outlet).refilled, more);
    }
    EXPECT_EQ(left, (std::vector<int>{9, 7, 4}));
    EXPECT_EQ(board.FlowerCount() + board.QueuedCount(), 0);
    EXPECT_TRUE(board.IsFree(outlet));
}

TEST(BoardModel, TheLooserRulesLetPinCellsAndLocksThrough) {
    const StageData stage = ParseStage({"# L0 #", "# Cv #", "# 1 #"});
    const BoardModel strict = BoardModel::FromStage(stage);
    const BoardModel loose = BoardModel::FromStage(stage, {.pinsHold = false, .locksHold = false});
    EXPECT_FALSE(strict.CanLeave(Cell(strict, 0, 1)));
    EXPECT_FALSE(strict.HasWayOut(Cell(strict, 2, 1)));
    EXPECT_TRUE(loose.CanLeave(Cell(loose, 0, 1)));
    EXPECT_FALSE(loose.CanLeave(Cell(loose, 2, 1))) << "the flower above still stands in the way";
    // This flood passes through flowers as well, so with pins not holding, the bottom flower has a
    // way.
    EXPECT_TRUE(loose.WayOutPastFlowers()[static_cast<size_t>(Cell(loose, 2, 1))]);
}

// The one flood from the exit row must answer what a search from each cell would.
TEST(BoardModel, WayOutAgreesWithASearchFromEachCell) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int rows = 1 + static_cast<int>(random() % 6), columns = 1 + static_cast<int>(random() % 6);
        BoardModel board(rows, columns);
        // Mirrors the board for the reference search: 1 for a free cell, 0 for a flower or a wall.
        Grid2D<char> free(rows, columns, 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const unsigned kind = random() % 3;
                if (kind == 1) board.SetFlower(board.Index(r, c), 0, false);
                if (kind == 2) board.SetType(board.Index(r, c), CellType::Wall);
                free(r, c) = kind == 0 ? 1 : 0;
            }
        const auto wayOut = board.WayOut();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                ASSERT_EQ(wayOut[static_cast<size_t>(board.Index(r, c))] != 0,
                          GameUtility::IsEscapable(
                              free, {r, c}, [](char f) { return f != 0; }, false))
                    << "round " << round << " at " << r << "," << c;
    }
}

// Floods on one board share their buffers: each must read only the board as it is now, whatever
// flood came before it (the one past flowers reaches further than the next free-cell flood may).
TEST(BoardModel, EachFloodOnOneBoardReadsOnlyTheBoardAsItIsNow) {
    std::mt19937 random(11);
    for (int round = 0; round < 100; ++round) {
        const int rows = 2 + static_cast<int>(random() % 5), columns = 1 + static_cast<int>(random() % 5);
        BoardModel board(rows, columns);
        Grid2D<char> free(rows, columns, 1);
        std::vector<int> flowers;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const unsigned kind = random() % 3;
                if (kind == 1) {
                    board.SetFlower(board.Index(r, c), 0, false);
                    flowers.push_back(board.Index(r, c));
                }
                if (kind == 2) board.SetType(board.Index(r, c), CellType::Wall);
                free(r, c) = kind == 0 ? 1 : 0;
            }
        std::shuffle(flowers.begin(), flowers.end(), random);
        for (size_t taken = 0;; ++taken) {
            // A copy is kept, since the next flood reuses the shared buffers. This wider flood
            // runs first, so a mark it left behind would show up as a wrong answer from WayOut.
            const auto past = board.WayOutPastFlowers();
            const auto& wayOut = board.WayOut();
            ASSERT_EQ(wayOut.size(), past.size());
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    ASSERT_EQ(wayOut[static_cast<size_t>(board.Index(r, c))] != 0,
                              GameUtility::IsEscapable(
                                  free, {r, c}, [](char f) { return f != 0; }, false))
                        << "round " << round << " after " << taken << " takes at " << r << "," << c;
            // Leaving here, after the comparison, means the board without flowers is checked too:
            // n flowers give n + 1 comparisons.
            if (taken == flowers.size()) break;
            const int cell = flowers[taken];
            // The order is random, so flowers with no way out get taken as well; Take must not
            // depend on CanLeave.
            board.Take(cell);
            // The index is column + columns * row, so on a board 4 wide cell 9 is row 2, column 1.
            free(cell / columns, cell % columns) = 1;
        }
    }
}

TEST(TrayModel, FillsUpAndMergesThreesOfAColour) {
    struct Case {
        const char* name;
        int slots;
        std::vector<int> colours;
        int pots;
        bool full;
    };
    // In the third case 1, 2, 1 already fills the three slots, and the last 1 is still accepted:
    // it completes a set that leaves, so only the 2 stays and the tray is no longer full.
    const std::vector<Case> cases = {
        {"two of a colour wait", 3, {1, 1}, 2, false},
        {"three colours fill three slots", 3, {1, 2, 3}, 3, true},
        {"a third of a colour merges away", 3, {1, 2, 1, 1}, 1, false},
        {"no limit is never full", TrayModel::NoLimit, {1, 2, 3, 4, 5, 6, 7, 8}, 8, false},
        {"a tray of no slots is full from the start", 0, {}, 0, true},
    };
    for (const auto& c : cases) {
        TrayModel tray(c.slots);
        int merges = 0;
        for (int colour : c.colours) merges += tray.Add(colour) ? 1 : 0;
        EXPECT_EQ(tray.Pots(), c.pots) << c.name;
        EXPECT_EQ(tray.IsFull(), c.full) << c.name;
        // No flower may get lost: each merge removes three, so 1, 2, 1, 1 gives 1 * 3 + 1 = 4.
        EXPECT_EQ(merges * 3 + tray.Pots(), static_cast<int>(c.colours.size())) << c.name;
    }
}
