#include "gameplay/levels/ClearingCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "gameplay/utilities/GameUtility.h"

namespace Main::Scripts::Structures::LevelMap {

using CellType = StageData::CellType;
using Gameplay::Utilities::GameUtility;

namespace {

// A stage reduced to what taking flowers needs: flowers, tube queues, pins and locks.
class Board {
public:
    Board(const StageData& stage, bool boardRules) : stage_(stage), boardRules_(boardRules) {
        const size_t count = stage.Data.size();
        cells_.resize(count);
        grid_ = Grid2D<int>(stage.Height, stage.Width, 0);
        for (int r = 0; r < stage.Height; ++r)
            for (int c = 0; c < stage.Width; ++c) grid_(r, c) = c + stage.Width * r;
        for (size_t i = 0; i < count; ++i) {
            const auto& data = stage.Data[i];
            Cell& cell = cells_[i];
            cell.type = data.Type;
            if ((data.Type == CellType::Coil || data.Type == CellType::CoilLocked) && data.Value >= 0) {
                cell.hasFlower = true;
                cell.value = data.Value;
                cell.locked = boardRules && data.Type == CellType::CoilLocked;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            const auto& data = stage.Data[i];
            const Position at = PositionOf(static_cast<int>(i));
            if (data.Type == CellType::Tube) {
                cells_[i].queue = GameUtility::ToListIDs(data.String);
                const Position outlet = StageData::Step(at, data.Direction);
                if (grid_.Contains(outlet))
                    cells_[static_cast<size_t>(grid_[outlet])].feedingTube = static_cast<int>(i);
            } else if (data.Type == CellType::PinWall || data.Type == CellType::PinControl) {
                cells_[i].pinActive = true;
                cells_[i].pins.push_back(static_cast<int>(i));
                const Position guarded = StageData::PinTarget(at, data.Type, data.Direction);
                if (grid_.Contains(guarded))
                    cells_[static_cast<size_t>(grid_[guarded])].pins.push_back(static_cast<int>(i));
            }
        }
        // The first pass: an empty outlet takes its tube's first flower unless pins are tied to it.
        for (size_t i = 0; i < count; ++i)
            if (!cells_[i].hasFlower && cells_[i].feedingTube >= 0 && (!boardRules || cells_[i].pins.empty()))
                Refill(static_cast<int>(i));
    }

    int Size() const { return static_cast<int>(cells_.size()); }
    bool HasFlower(int i) const { return cells_[static_cast<size_t>(i)].hasFlower; }
    int ValueAt(int i) const { return cells_[static_cast<size_t>(i)].value; }

    bool CanLeave(int i) const {
        const Cell& cell = cells_[static_cast<size_t>(i)];
        if (!cell.hasFlower || cell.locked) return false;
        return GameUtility::IsEscapable(
            grid_, PositionOf(i), [this](int j) { return Free(j); }, false);
    }

    void Take(int i) {
        Cell& cell = cells_[static_cast<size_t>(i)];
        cell.hasFlower = false;
        cell.value = -1;
        if (boardRules_) {
            const Position at = PositionOf(i);
            for (size_t k = 0; k < 4; ++k) {
                const Position next{at.row + GameUtility::Offset::Row[k], at.column + GameUtility::Offset::Column[k]};
                if (grid_.Contains(next)) cells_[static_cast<size_t>(grid_[next])].locked = false;
            }
        }
        if (Refill(i)) return;
        for (int pin : cell.pins) {
            Cell& pinCell = cells_[static_cast<size_t>(pin)];
            if (!pinCell.pinActive) continue;
            pinCell.pinActive = false;
            if (!pinCell.hasFlower) Refill(pin);
        }
    }

    std::string Leftover() const {
        int flowers = 0, queued = 0;
        for (const auto& cell : cells_) {
            flowers += cell.hasFlower ? 1 : 0;
            queued += static_cast<int>(cell.queue.size());
        }
        if (flowers == 0 && queued == 0) return {};
        return fmt::format("{} flowers on the board and {} in tubes are left", flowers, queued);
    }

    std::string Describe(int i) const {
        const Position at = PositionOf(i);
        return fmt::format("row {}, column {}", at.row, at.column);
    }

private:
    struct Cell {
        CellType type = CellType::Empty;
        bool hasFlower = false;
        int value = -1;
        bool locked = false;
        std::vector<int> queue;  // a tube's entries; the last leaves first
        int feedingTube = -1;    // the tube whose outlet this is
        std::vector<int> pins;   // pins tied to this cell: its own, and those guarding it
        bool pinActive = false;
    };

    Position PositionOf(int i) const { return {i / stage_.Width, i % stage_.Width}; }

    bool Free(int i) const {
        const Cell& cell = cells_[static_cast<size_t>(i)];
        if (cell.hasFlower || cell.type == CellType::Wall || cell.type == CellType::Tube) return false;
        if (!boardRules_) return true;
        for (int pin : cell.pins)
            if (cells_[static_cast<size_t>(pin)].pinActive) return false;
        return true;
    }

    bool Refill(int i) {
        Cell& cell = cells_[static_cast<size_t>(i)];
        if (cell.feedingTube < 0) return false;
        auto& queue = cells_[static_cast<size_t>(cell.feedingTube)].queue;
        if (queue.empty()) return false;
        cell.hasFlower = true;
        cell.value = queue.back();
        cell.locked = false;
        queue.pop_back();
        return true;
    }

    const StageData& stage_;
    bool boardRules_;
    std::vector<Cell> cells_;
    Grid2D<int> grid_;
};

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
    Board board(stage, false);
    ClearingResult result;
    int highest = -1;
    for (int v : Values(stage)) highest = std::max(highest, v);
    for (int value = highest; value >= 0; --value) {
        for (;;) {
            int present = -1, leaving = -1;
            for (int i = 0; i < board.Size() && leaving < 0; ++i) {
                if (!board.HasFlower(i) || board.ValueAt(i) != value) continue;
                present = i;
                if (board.CanLeave(i)) leaving = i;
            }
            if (present < 0) break;
            if (leaving < 0) {
                result.fault =
                    fmt::format("no flower of value {} can leave (one waits at {})", value, board.Describe(present));
                return result;
            }
            board.Take(leaving);
            ++result.taken;
        }
    }
    result.fault = board.Leftover();
    result.cleared = result.fault.empty();
    return result;
}

ClearingResult ClearingCheck::OnBoard(const StageData& stage, const std::function<int(int)>& colorOf, int slots) {
    Board board(stage, true);
    ClearingResult result;
    std::map<int, int> tray;  // colour id -> pots waiting for their third
    int pots = 0;
    for (;;) {
        int best = -1, bestRank = -1;
        bool any = false;
        for (int i = 0; i < board.Size(); ++i) {
            if (!board.HasFlower(i)) continue;
            any = true;
            if (!board.CanLeave(i)) continue;
            const int color = colorOf(board.ValueAt(i));
            const auto held = tray.find(color);
            // Completing a colour first, then extending one, then the highest value id.
            const int rank = (held == tray.end() ? 0 : held->second) * 1'000'000 + board.ValueAt(i);
            if (rank > bestRank) {
                bestRank = rank;
                best = i;
            }
        }
        if (!any) break;
        if (best < 0) {
            result.fault = "no flower can leave: " + board.Leftover();
            return result;
        }
        if (slots > 0 && pots >= slots) {
            result.fault = fmt::format("the tray is full after {} flowers", result.taken);
            return result;
        }
        const int color = colorOf(board.ValueAt(best));
        board.Take(best);
        ++result.taken;
        ++pots;
        result.mostPots = std::max(result.mostPots, pots);
        if (++tray[color] == 3) {
            tray.erase(color);
            pots -= 3;
        }
    }
    result.fault = board.Leftover();
    result.cleared = result.fault.empty();
    return result;
}

}  // namespace Main::Scripts::Structures::LevelMap
