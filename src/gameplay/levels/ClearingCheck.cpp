/*
 * Tries to empty a stage by playing it on a BoardModel built from it; the stage itself is not
 * changed. Both plays pick a flower that can leave, take it and look again: one goes strictly down
 * the value ids without a tray, the other follows a greedy rank and stops when the tray is full.
 * Neither goes back on a choice, so a fault means that this one line of play failed, not that no
 * other could clear the stage.
 */
#include "gameplay/levels/ClearingCheck.h"

#include <fmt/format.h>

#include <algorithm>

#include "gameplay/model/BoardModel.h"
#include "gameplay/utilities/GameUtility.h"

namespace Main::Scripts::Structures::LevelMap {

using CellType = StageData::CellType;
using Gameplay::Utilities::GameUtility;

namespace {

using Gameplay::BoardModel;
using Gameplay::TrayModel;

std::string Leftover(const BoardModel& board) {
    const int flowers = board.FlowerCount(), queued = board.QueuedCount();
    if (flowers == 0 && queued == 0) return {};
    return fmt::format("{} flowers on the board and {} in tubes are left", flowers, queued);
}

// Cells are numbered row by row: with 5 columns, cell 7 is row 1, column 2, both counted from 0.
std::string Describe(const BoardModel& board, int i) {
    return fmt::format("row {}, column {}", i / board.Columns(), i % board.Columns());
}

}  // namespace

std::vector<int> ClearingCheck::Values(const StageData& stage) {
    std::vector<int> values;
    for (const auto& cell : stage.Data) {
        if (cell.Type == CellType::Coil || cell.Type == CellType::CoilLocked) values.push_back(cell.Value);
        if (cell.Type == CellType::Tube)
            for (int id : GameUtility::ToListIDs(cell.String)) values.push_back(id);
    }
    std::sort(values.begin(), values.end());
    return values;
}

bool ClearingCheck::ValuesInThrees(const StageData& stage, std::string& fault) {
    const auto values = Values(stage);
    if (values.size() % 3 != 0) {
        fault = fmt::format("{} values, not a multiple of 3", values.size());
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // Once sorted, place i must hold i / 3: in 0 0 0 1 1 2 the last place, 5, wants 1 and
        // finds 2. A stage with no values passes.
        const int expected = static_cast<int>(i / 3);
        if (values[i] != expected) {
            fault = fmt::format("value {} where {} was due (each of 0 to {} three times)", values[i], expected,
                                values.size() / 3 - 1);
            return false;
        }
    }
    fault.clear();
    return true;
}

ClearingResult ClearingCheck::InValueOrder(const StageData& stage) {
    BoardModel board = BoardModel::FromStage(stage, {.pinsHold = false, .locksHold = false});
    ClearingResult result;
    int highest = -1;
    for (int v : Values(stage)) highest = std::max(highest, v);
    for (int value = highest; value >= 0; --value) {
        for (;;) {
            int present = -1, leaving = -1;
            // The scan starts over after each take, since a take can open a path or let a tube
            // bring out another flower of this value. `present` keeps a blocked one for the fault
            // text.
            for (int i = 0; i < board.Size() && leaving < 0; ++i) {
                if (!board.HasFlower(i) || board.ValueAt(i) != value) continue;
                present = i;
                if (board.CanLeave(i)) leaving = i;
            }
            if (present < 0) break;
            if (leaving < 0) {
                result.fault =
                    fmt::format("no flower of value {} can leave (one waits at {})", value, Describe(board, present));
                return result;
            }
            board.Take(leaving);
            ++result.taken;
        }
    }
    result.fault = Leftover(board);
    result.cleared = result.fault.empty();
    return result;
}

ClearingResult ClearingCheck::OnBoard(const StageData& stage, const std::function<int(int)>& colorOf, int slots) {
    BoardModel board = BoardModel::FromStage(stage);
    ClearingResult result;
    TrayModel tray(slots > 0 ? slots : TrayModel::NoLimit);
    for (;;) {
        int best = -1, bestRank = -1;
        bool any = false;
        for (int i = 0; i < board.Size(); ++i) {
            if (!board.HasFlower(i)) continue;
            any = true;
            if (!board.CanLeave(i)) continue;
            // Completing a colour first, then extending one, then the highest value id.
            const int rank = tray.Waiting(colorOf(board.ValueAt(i))) * 1'000'000 + board.ValueAt(i);
            // One waiting pot outweighs a value id below a million: 1 waiting with value 2 ranks
            // 1,000,002, above 0 waiting with value 40. On a tie the lower cell stays.
            if (rank > bestRank) {
                bestRank = rank;
                best = i;
            }
        }
        if (!any) break;
        if (best < 0) {
            result.fault = "no flower can leave: " + Leftover(board);
            return result;
        }
        // Checked before the take, so a full tray ends the play even when the chosen flower would
        // complete a triple.
        if (tray.IsFull()) {
            result.fault = fmt::format("the tray is full after {} flowers", result.taken);
            return result;
        }
        const int color = colorOf(board.ValueAt(best));
        board.Take(best);
        ++result.taken;
        // The new pot counts before Add can merge it: a third pot joining two of its colour makes
        // a peak of 3.
        result.mostPots = std::max(result.mostPots, tray.Pots() + 1);
        tray.Add(color);
    }
    result.fault = Leftover(board);
    result.cleared = result.fault.empty();
    return result;
}

}  // namespace Main::Scripts::Structures::LevelMap
