// The stage generator answers "can this cell still leave?" and "would filling it shut another
// cell in?" for every candidate of a fill step from one search of the unfilled cells, instead of
// one search per cell. Here the generator is run beside the search-per-cell form it replaced, on
// random grids and on every shipped stage, with several seeds: the filled stages and the
// generator's draws must come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelRandom.h"
#include "gameplay/levels/LevelResources.h"
#include "gameplay/utilities/GameUtility.h"

using namespace Main::Scripts::Structures::LevelMap;
using Main::Scripts::Definitions::FlagItem;
using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using Main::Scripts::Gameplay::Utilities::Position;
using CellType = StageData::CellType;
using Direction = StageData::Direction;
using Grid = StageData::Grid;

namespace {

// ---- The search-per-cell generator, kept as the reference ----
namespace reference {
bool NotFilled(const StageData::CellData* cell) { return cell->Flag != FlagItem::FILLED; }
// Used for the other candidates while one is on trial. Leaving out MARKED makes the trial cell
// count as solid, as if it were already filled.
bool EmptyOrIgnored(const StageData::CellData* cell) {
    return cell->Flag == FlagItem::EMPTY || cell->Flag == FlagItem::IGNORED;
}
void NormalFill(StageData::CellData& cell, int value, std::optional<Position>& previous) {
    cell.Value = value;
    cell.Flag = FlagItem::FILLED;
    previous.reset();
}
// The value joins the tube's queue, and the outlet turns EMPTY again because it still has to take
// a flower later. The position is remembered so that the same value is not pushed through it twice
// in a row.
void Push(StageData::CellData& outlet, StageData::CellData& tube, Position at, int value,
          std::optional<Position>& previous) {
    outlet.Flag = FlagItem::EMPTY;
    GameUtility::AppendAsList(tube.String, value);
    previous = at;
}
// True if an unfilled candidate other than current has lost its way out. The trial cell must be
// MARKED before the call.
bool AnyUnfilledInescapable(const Grid& grid, const std::vector<Position>& list, Position current) {
    for (const Position entry : list) {
        if (entry == current || grid[entry]->Flag == FlagItem::FILLED) continue;
        if (!GameUtility::IsEscapable(grid, entry, EmptyOrIgnored, true)) return true;
    }
    return false;
}
// Tries candidates in list order and returns the one used. It needs a way out itself and must not
// shut in another. The result is an entry of the list, which the erase in FillMap depends on.
Position FillRandomItem(std::vector<Position> list, Grid& grid, int value, std::optional<Position>& previous) {
    for (const Position candidate : list) {
        StageData::CellData& cell = *grid[candidate];
        if (!GameUtility::IsEscapable(grid, candidate, NotFilled, true)) continue;
        cell.Flag = FlagItem::MARKED;
        if (AnyUnfilledInescapable(grid, list, candidate)) {
            // A refusal has to undo the mark, or the cell would block later searches as if it were
            // solid.
            cell.Flag = FlagItem::EMPTY;
            continue;
        }
        Position tubeAt;
        if (StageData::TryGetTubeTarget(grid, candidate, tubeAt)) {
            StageData::CellData& tube = *grid[tubeAt];
            int last = -1;
            const bool hasRoom = GameUtility::CountElements(tube.String) < tube.Value;
            if (!GameUtility::LastValue(tube.String, last)) {
                Push(cell, tube, candidate, value, previous);
            } else if (last != value) {
                if (hasRoom)
                    Push(cell, tube, candidate, value, previous);
                else
                    NormalFill(cell, value, previous);
            } else if (!hasRoom) {
                // A full tube leaves the outlet to be filled itself: with capacity 2 and a queue
                // of "0,0", the third 0 stays on the board.
                NormalFill(cell, value, previous);
            } else if (previous == candidate) {
                // This outlet took the same value in the last push, so other candidates get their
                // chance first. If none is accepted and this one is last in the list, the fallback
                // below can still push here.
                cell.Flag = FlagItem::EMPTY;
                continue;
            } else {
                Push(cell, tube, candidate, value, previous);
            }
            return candidate;
        }
        NormalFill(cell, value, previous);
        return candidate;
    }
    // No candidate was accepted, so the last one is used without a check of its way out, and the
    // step still places a value. The list must not be empty. A push comes first while the tube has
    // room, even for a repeated value.
    const Position last = list.back();
    StageData::CellData& cell = *grid[last];
    Position tubeAt;
    if (StageData::TryGetTubeTarget(grid, last, tubeAt) &&
        GameUtility::CountElements(grid[tubeAt]->String) < grid[tubeAt]->Value)
        Push(cell, *grid[tubeAt], last, value, previous);
    else
        NormalFill(cell, value, previous);
    return last;
}
void FillMap(Grid& grid) {
    std::vector<Position> candidates;
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Columns(); ++c) {
            const StageData::CellData& cell = *grid(r, c);
            if (cell.Flag == FlagItem::EMPTY) {
                candidates.push_back({r, c});
            } else if (cell.Flag == FlagItem::FILLED && cell.Type == CellType::Tube) {
                const Position outlet = StageData::Step({r, c}, cell.Direction);
                // The outlet has its own entry as a flower, so a capacity of 2 lists it three
                // times: two pushes and the flower that stays.
                for (int i = 0; i < cell.Value; ++i) candidates.push_back(outlet);
            }
        }
    std::optional<Position> previous;
    // The count is taken before the loop because each step erases one entry. With six candidates
    // step / 3 runs 0, 0, 0, 1, 1, 1.
    const size_t steps = candidates.size();
    for (size_t step = 0; step < steps; ++step) {
        LevelRandom::Shuffle(candidates);
        const Position filled = FillRandomItem(candidates, grid, static_cast<int>(step / 3), previous);
        candidates.erase(std::find(candidates.begin(), candidates.end(), filled));
    }
}
// RegenerateFlags, through the reference fill.
void Regenerate(StageData& stage) {
    for (auto& cell : stage.Data) {
        switch (cell.Type) {
            // Searches may pass through holes and pins, which are IGNORED, but not through walls
            // and tubes, which are FILLED.
            case CellType::Empty:
            case CellType::PinWall:
            case CellType::PinControl:
                cell.Value = -1;
                cell.Flag = FlagItem::IGNORED;
                break;
            case CellType::Wall:
                cell.Value = -1;
                cell.Flag = FlagItem::FILLED;
                break;
            case CellType::Tube: cell.Flag = FlagItem::FILLED; break;
            default:
                cell.Value = -2;
                cell.Flag = FlagItem::EMPTY;
                break;
        }
        // Queues must be empty before FillMap, because their length and last value decide between
        // a push and a plain fill.
        cell.String.clear();
    }
    auto grid = GameUtility::ConvertTo2DArray(stage.Data, stage.Width, stage.Height);
    FillMap(grid);
}
}  // namespace reference

// Both generators from one seed; the stage each made and the next draw after each.
void ExpectSameFill(const StageData& stage, std::uint32_t seed, const std::string& what) {
    StageData fast = stage, slow = stage;
    LevelRandom::SetSeed(seed);
    fast.RegenerateFlags();
    const int fastNext = LevelRandom::Range(0, 1 << 30);
    LevelRandom::SetSeed(seed);
    reference::Regenerate(slow);
    const int slowNext = LevelRandom::Range(0, 1 << 30);
    ASSERT_TRUE(fast.Data == slow.Data) << what << " seed " << seed;
    ASSERT_EQ(fastNext, slowNext) << what << " seed " << seed;
}

// A random stage: flowers, holes, walls, locked flowers, pins, and tubes whose outlet is a flower.
StageData RandomStage(std::mt19937& rng) {
    StageData stage;
    stage.Width = 2 + static_cast<int>(rng() % 8);
    stage.Height = 2 + static_cast<int>(rng() % 9);
    stage.Data.resize(static_cast<size_t>(stage.Width * stage.Height));
    for (auto& cell : stage.Data) {
        // Of the 20 rolls, 14 give a plain flower (0 to 11, 18 and 19), two a hole, two a wall,
        // one a locked flower and one a pin.
        const unsigned roll = rng() % 20;
        cell.Type = roll < 12   ? CellType::Coil
                    : roll < 14 ? CellType::Empty
                    : roll < 16 ? CellType::Wall
                    : roll < 17 ? CellType::CoilLocked
                    : roll < 18 ? CellType::PinControl
                                : CellType::Coil;
    }
    const int tubes = static_cast<int>(rng() % 3);
    for (int t = 0; t < tubes; ++t) {
        // Braces evaluate their parts left to right, so the row is drawn before the column with
        // any compiler.
        const Position at{static_cast<int>(rng() % static_cast<unsigned>(stage.Height)),
                          static_cast<int>(rng() % static_cast<unsigned>(stage.Width))};
        const auto direction = static_cast<Direction>(rng() % 4);
        const Position outlet = StageData::Step(at, direction);
        // A tube facing off the board makes RegenerateFlags throw, so such a draw is dropped and
        // the stage may get fewer tubes than drawn.
        if (outlet.row < 0 || outlet.row >= stage.Height || outlet.column < 0 || outlet.column >= stage.Width) continue;
        auto& tube = stage.Data[static_cast<size_t>(at.column + stage.Width * at.row)];
        auto& out = stage.Data[static_cast<size_t>(outlet.column + stage.Width * outlet.row)];
        // Turning this outlet into a flower would undo a tube placed earlier, so the draw is
        // dropped too.
        if (out.Type == CellType::Tube) continue;
        tube.Type = CellType::Tube;
        tube.Direction = direction;
        tube.Value = 1 + static_cast<int>(rng() % 3);
        out.Type = CellType::Coil;
    }
    return stage;
}

}  // namespace

TEST(StageReach, OneSearchPerQuestionFillsRandomGridsAsASearchPerCellDid) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 300; ++i) {
        const StageData stage = RandomStage(rng);
        ExpectSameFill(stage, static_cast<std::uint32_t>(i), "random grid " + std::to_string(i));
    }
}

TEST(StageReach, OneSearchPerQuestionFillsEveryShippedStageAsASearchPerCellDid) {
    const LevelResources resources;
    int stages = 0;
    // Levels are numbered from 1, and the first number that does not load ends the loop.
    for (int n = 1;; ++n) {
        auto level = resources.LoadLevelNumber(n);
        if (!level) break;
        for (size_t s = 0; s < level->Stages.size(); ++s, ++stages)
            for (std::uint32_t seed : {1u, 2u, 77u})
                ExpectSameFill(level->Stages[s], seed, "level " + std::to_string(n) + " stage " + std::to_string(s));
    }
    // Without this, a loader that found no level would end the loop at once, and the test would
    // pass having compared nothing.
    EXPECT_GT(stages, 40);
}
