// The stage generator: fills a stage in the reverse of a clearing order, so that taking the flowers
// from the highest value id down always succeeds. Holes and pin cells count as free here.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/LevelRandom.h"
#include "gameplay/utilities/GameUtility.h"

namespace Main::Scripts::Structures::LevelMap {

using Definitions::FlagItem;
using Gameplay::Utilities::GameUtility;
using Gameplay::Utilities::LevelRandom;
using CellType = StageData::CellType;

namespace {

bool NotFilled(const StageData::CellData* cell) { return cell->Flag != FlagItem::FILLED; }
bool EmptyOrIgnored(const StageData::CellData* cell) {
    return cell->Flag == FlagItem::EMPTY || cell->Flag == FlagItem::IGNORED;
}

// The cells that reach the exit row through cells meeting a condition, found in one search from
// the exit row. A path is the same both ways, so a cell is in the set exactly when a search from
// it (the cell itself meeting the condition) would reach the exit row.
class ExitReach {
public:
    template <class Condition>
    void Fill(const StageData::Grid& grid, Condition&& condition) {
        rows_ = grid.Rows();
        columns_ = grid.Columns();
        reached_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0);
        queue_.clear();
        if (rows_ == 0 || columns_ == 0) return;
        for (int c = 0; c < columns_; ++c) {
            const Position exit{rows_ - 1, c};
            if (condition(grid[exit])) Visit(exit);
        }
        for (size_t head = 0; head < queue_.size(); ++head) {
            const Position at = queue_[head];
            for (size_t k = 0; k < 4; ++k) {
                const Position next{at.row + GameUtility::Offset::Row[k], at.column + GameUtility::Offset::Column[k]};
                if (!grid.Contains(next) || reached_[Index(next)] || !condition(grid[next])) continue;
                Visit(next);
            }
        }
    }
    bool Reaches(Position p) const { return reached_[Index(p)] != 0; }

private:
    size_t Index(Position p) const { return static_cast<size_t>(p.row * columns_ + p.column); }
    void Visit(Position p) {
        reached_[Index(p)] = 1;
        queue_.push_back(p);
    }
    int rows_ = 0, columns_ = 0;
    std::vector<char> reached_;
    std::vector<Position> queue_;
};

// Whether some unfilled entry other than `current` is off the reach.
bool AnyUnfilledOutside(const StageData::Grid& grid, const std::vector<Position>& listToRandom, Position current,
                        const ExitReach& reach) {
    for (const Position entry : listToRandom) {
        if (entry == current || grid[entry]->Flag == FlagItem::FILLED) continue;
        if (!reach.Reaches(entry)) return true;
    }
    return false;
}

// Which candidates, once filled, would cut some unfilled entry off the exit row, for every
// candidate at once: one depth-first search over the unfilled cells, the exit row hung from one
// root, finds the cells whose removal parts an entry from the root (cut cells). A cell is cut off
// by filling c exactly when it lies under a child w of c whose subtree reaches no higher than c.
class ExitCuts {
public:
    // False (and nothing worked out) when a cell is already marked: only the plain searches
    // answer for a grid in that state.
    bool Build(const StageData::Grid& grid, const std::vector<Position>& entries) {
        rows_ = grid.Rows();
        columns_ = grid.Columns();
        const size_t count = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
        open_.resize(count);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) {
                const FlagItem flag = grid(r, c)->Flag;
                if (flag == FlagItem::MARKED) return false;
                open_[At(r * columns_ + c)] = flag != FlagItem::FILLED;
            }
        order_.assign(count, -1);
        low_.resize(count);
        below_.resize(count);
        cuts_.assign(count, 0);
        entry_.assign(count, 0);
        for (const Position p : entries)
            if (grid[p]->Flag != FlagItem::FILLED) entry_[At(Index(p))] = 1;

        int next = 1;  // the root is 0
        for (int v = (rows_ - 1) * columns_; rows_ > 0 && v < rows_ * columns_; ++v)
            if (open_[At(v)] && order_[At(v)] < 0) Search(v, next);
        entryOff_ = false;
        for (size_t i = 0; i < count; ++i)
            if (entry_[i] && order_[i] < 0) entryOff_ = true;
        return true;
    }
    bool Reaches(Position p) const { return order_[At(Index(p))] >= 0; }
    // Whether some unfilled entry is already off the exit row.
    bool EntryOff() const { return entryOff_; }
    // Whether filling p (reached) leaves an unfilled entry other than p off the exit row.
    bool CutsAnEntry(Position p) const { return entryOff_ || cuts_[At(Index(p))] != 0; }

private:
    int Index(Position p) const { return p.row * columns_ + p.column; }
    static size_t At(int index) { return static_cast<size_t>(index); }

    // Depth first from v; a stage is at most 10 x 12 cells, so the depth stays small.
    void Search(int v, int& next) {
        order_[At(v)] = low_[At(v)] = next++;
        // An exit-row cell hangs from the root as well.
        if (v >= (rows_ - 1) * columns_) low_[At(v)] = 0;
        int below = entry_[At(v)];
        const int row = v / columns_, column = v - row * columns_;
        const int around[4] = {row > 0 ? v - columns_ : -1, row + 1 < rows_ ? v + columns_ : -1,
                               column > 0 ? v - 1 : -1, column + 1 < columns_ ? v + 1 : -1};
        for (const int w : around) {
            if (w < 0 || !open_[At(w)]) continue;
            if (order_[At(w)] >= 0) {
                low_[At(v)] = std::min(low_[At(v)], order_[At(w)]);
                continue;
            }
            Search(w, next);
            low_[At(v)] = std::min(low_[At(v)], low_[At(w)]);
            below += below_[At(w)];
            if (low_[At(w)] >= order_[At(v)] && below_[At(w)] > 0) cuts_[At(v)] = 1;
        }
        below_[At(v)] = below;
    }

    int rows_ = 0, columns_ = 0;
    bool entryOff_ = false;
    std::vector<int> order_, low_, below_;
    std::vector<char> open_, cuts_, entry_;
};

// Whether filling p would shut an unfilled entry in, judged near p while every unfilled entry is
// known to reach the exit row: only cells whose way ran through p can lose it, and those lie with
// p's open side neighbours. Neighbours joined around p (above the exit row counts as open) keep
// theirs; any other is followed a short way, out to the exit row or round its whole closed pocket.
// A search that runs long leaves the answer to the whole-grid search.
class NearCut {
public:
    enum class Answer { Keeps, Cuts, Unknown };

    // A fill step's following stops at `kStepBudget` cells in all.
    void NewStep() { budget_ = kStepBudget; }

    Answer Judge(const StageData::Grid& grid, const std::vector<Position>& entries, Position p) {
        static constexpr int kRow[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int kColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        bool open[8];
        for (size_t k = 0; k < 8; ++k) open[k] = Open(grid, {p.row + kRow[k], p.column + kColumn[k]});
        // Side neighbours in one run of open cells around p stay joined without it. One side
        // neighbour of each run not reaching above the exit row is followed, when there are two runs.
        Position starts[4];
        size_t runs = 0, toFollow = 0;
        for (size_t k = 0; k < 8; ++k) {
            if (!open[k] || open[(k + 7) % 8]) continue;
            bool out = false;
            std::optional<Position> side;
            for (size_t j = k; j < k + 8 && open[j % 8]; ++j) {
                const Position q{p.row + kRow[j % 8], p.column + kColumn[j % 8]};
                out = out || q.row >= grid.Rows();
                if (j % 2 == 0 && !side) side = q;
            }
            if (!side) continue;
            ++runs;
            if (!out) starts[toFollow++] = *side;
        }
        if (runs <= 1) return Answer::Keeps;
        Answer answer = Answer::Keeps;
        for (size_t i = 0; i < toFollow; ++i) {
            const Answer one = Follow(grid, entries, p, starts[i]);
            if (one == Answer::Unknown) return one;
            if (one == Answer::Cuts) answer = one;
        }
        return answer;
    }

private:
    static bool Open(const StageData::Grid& grid, Position q) {
        return q.row >= grid.Rows() || (grid.Contains(q) && grid[q]->Flag != FlagItem::FILLED);
    }
    // From `from`, never through p: Keeps when it reaches the exit row, Cuts when its closed
    // pocket holds an unfilled entry, Keeps when it holds none, Unknown when it runs long.
    Answer Follow(const StageData::Grid& grid, const std::vector<Position>& entries, Position p, Position from) {
        const int columns = grid.Columns();
        const size_t count = static_cast<size_t>(grid.Rows()) * static_cast<size_t>(columns);
        if (seen_.size() != count) seen_.assign(count, 0);
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        auto index = [columns](Position q) { return static_cast<size_t>(q.row * columns + q.column); };
        stack_.clear();

        seen_[index(p)] = stamp_;
        seen_[index(from)] = stamp_;
        stack_.push_back(from);
        while (!stack_.empty()) {
            const Position at = stack_.back();
            stack_.pop_back();
            if (at.row == grid.Rows() - 1) return Answer::Keeps;
            if (budget_-- == 0) return Answer::Unknown;
            // Upwards last, so it is followed first.
            static constexpr int kRow[4] = {-1, 0, 0, 1};
            static constexpr int kColumn[4] = {0, -1, 1, 0};
            for (size_t k = 0; k < 4; ++k) {
                const Position next{at.row + kRow[k], at.column + kColumn[k]};
                if (!grid.Contains(next) || seen_[index(next)] == stamp_ || grid[next]->Flag == FlagItem::FILLED)
                    continue;
                seen_[index(next)] = stamp_;
                stack_.push_back(next);
            }
        }
        for (const Position entry : entries)
            if (!(entry == p) && seen_[index(entry)] == stamp_ && grid[entry]->Flag != FlagItem::FILLED)
                return Answer::Cuts;
        return Answer::Keeps;
    }

    static constexpr size_t kStepBudget = 64;
    size_t budget_ = kStepBudget;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    std::vector<Position> stack_;
};

ExitReach& Scratch() {
    static thread_local ExitReach scratch;
    return scratch;
}

void NormalFill(StageData::CellData& cell, int nextValue, std::optional<Position>& tubePreviousFill) {
    cell.Value = nextValue;
    cell.Flag = FlagItem::FILLED;
    tubePreviousFill.reset();
}

void Push(StageData::CellData& outlet, StageData::CellData& tube, Position at, int nextValue,
          std::optional<Position>& tubePreviousFill) {
    outlet.Flag = FlagItem::EMPTY;
    GameUtility::AppendAsList(tube.String, nextValue);
    tubePreviousFill = at;
}

}  // namespace

Position StageData::Step(Position position, Direction direction, int reach) {
    switch (direction) {
        case Direction::Up: return {position.row + reach, position.column};
        case Direction::Right: return {position.row, position.column + reach};
        case Direction::Down: return {position.row - reach, position.column};
        case Direction::Left: return {position.row, position.column - reach};
    }
    throw std::out_of_range("direction " + std::to_string(static_cast<int>(direction)) + " is not 0 to 3");
}

Position StageData::PinTarget(Position pin, CellType type, Direction direction) {
    const int reach = type == CellType::PinWall ? 3 : 1;
    const Position ahead = Step(pin, direction, reach);
    return {2 * pin.row - ahead.row, 2 * pin.column - ahead.column};
}

void StageData::RegenerateFlags() {
    for (auto& cell : Data) {
        switch (cell.Type) {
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
        cell.String.clear();
    }
    auto grid = GameUtility::ConvertTo2DArray(Data, Width, Height);
    int counter = 0;
    FillMap(grid, [&counter] { return counter++ / 3; });
}

void StageData::FillMap(Grid& data2D, const std::function<int()>& assignValue) {
    std::vector<Position> candidates;
    for (int r = 0; r < data2D.Rows(); ++r) {
        for (int c = 0; c < data2D.Columns(); ++c) {
            const CellData& cell = *data2D(r, c);
            if (cell.Flag == FlagItem::EMPTY) {
                candidates.push_back({r, c});
            } else if (cell.Flag == FlagItem::FILLED && cell.Type == CellType::Tube) {
                const Position outlet = Step({r, c}, cell.Direction);
                for (int i = 0; i < cell.Value; ++i) candidates.push_back(outlet);
            }
        }
    }
    std::optional<Position> tubePreviousFill;
    bool entriesLeave = false;  // known from a search and kept by every fill since
    const size_t steps = candidates.size();
    for (size_t step = 0; step < steps; ++step) {
        LevelRandom::Shuffle(candidates);
        const int value = assignValue();
        const Position filled = FillStep(candidates, data2D, value, tubePreviousFill, entriesLeave);
        candidates.erase(std::find(candidates.begin(), candidates.end(), filled));
    }
}

Position StageData::FillRandomItem(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                                   std::optional<Position>& tubePreviousFill) {
    bool entriesLeave = false;
    return FillStep(listToRandom, data2D, nextValue, tubePreviousFill, entriesLeave);
}

Position StageData::FillStep(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                             std::optional<Position>& tubePreviousFill, bool& entriesLeave) {
    if (listToRandom.empty()) throw std::out_of_range("No candidate left to fill");
    // The grid stays as it is while candidates are tried (a refused one goes back to empty), so
    // one search answers which of them can still leave and which would shut an entry in. While
    // every unfilled entry is known to leave, a candidate whose neighbours stay joined without it
    // is taken with no search at all; the search is made only when that cannot tell.
    static thread_local ExitCuts cuts;
    static thread_local ExitReach free;
    static thread_local NearCut near;
    bool searched = false, oneSearch = true;
    auto search = [&] {
        searched = true;
        oneSearch = cuts.Build(data2D, listToRandom);
        if (!oneSearch) free.Fill(data2D, NotFilled);
        entriesLeave = oneSearch && !cuts.EntryOff();
    };
    if (!entriesLeave) search();
    near.NewStep();
    for (const Position candidate : listToRandom) {
        CellData& cell = *data2D[candidate];
        if (!searched) {
            if (cell.Flag == FlagItem::FILLED) continue;  // every unfilled entry still leaves
            const auto answer = near.Judge(data2D, listToRandom, candidate);
            if (answer == NearCut::Answer::Cuts) continue;
            if (answer == NearCut::Answer::Unknown) search();
        }
        if (searched) {
            if (!(oneSearch ? cuts.Reaches(candidate) : free.Reaches(candidate))) continue;
            cell.Flag = FlagItem::MARKED;
            if (oneSearch ? cuts.CutsAnEntry(candidate) : IsAnyUnfilledInescapable(data2D, listToRandom, candidate)) {
                cell.Flag = FlagItem::EMPTY;
                continue;
            }
        } else {
            cell.Flag = FlagItem::MARKED;
        }
        Position tubeAt;
        if (TryGetTubeTarget(data2D, candidate, tubeAt)) {
            CellData& tube = *data2D[tubeAt];
            int last = -1;
            const bool hasRoom = GameUtility::CountElements(tube.String) < tube.Value;
            if (!GameUtility::LastValue(tube.String, last)) {
                Push(cell, tube, candidate, nextValue, tubePreviousFill);
            } else if (last != nextValue) {
                if (hasRoom)
                    Push(cell, tube, candidate, nextValue, tubePreviousFill);
                else
                    NormalFill(cell, nextValue, tubePreviousFill);
            } else if (!hasRoom) {
                NormalFill(cell, nextValue, tubePreviousFill);
            } else if (tubePreviousFill == candidate) {
                // Never two pushes of one value in a row through the same outlet while others can take it.
                cell.Flag = FlagItem::EMPTY;
                continue;
            } else {
                Push(cell, tube, candidate, nextValue, tubePreviousFill);
            }
            return candidate;
        }
        NormalFill(cell, nextValue, tubePreviousFill);
        return candidate;
    }
    // Nothing could be accepted: the last one tried is taken anyway, and may shut entries in.
    entriesLeave = false;
    const Position last = listToRandom.back();
    CellData& cell = *data2D[last];
    Position tubeAt;
    if (TryGetTubeTarget(data2D, last, tubeAt) &&
        GameUtility::CountElements(data2D[tubeAt]->String) < data2D[tubeAt]->Value)
        Push(cell, *data2D[tubeAt], last, nextValue, tubePreviousFill);
    else
        NormalFill(cell, nextValue, tubePreviousFill);
    return last;
}

bool StageData::IsAnyUnfilledInescapable(const Grid& data2D, const std::vector<Position>& listToRandom,
                                         Position current) {
    // One search from the exit row serves every entry.
    ExitReach& reach = Scratch();
    reach.Fill(data2D, EmptyOrIgnored);
    return AnyUnfilledOutside(data2D, listToRandom, current, reach);
}

bool StageData::TryGetTubeTarget(const Grid& data2D, Position current, Position& tube) {
    // The direction a tube in neighbour slot k must face to feed `current`.
    static constexpr Direction kFeeding[4] = {Direction::Up, Direction::Down, Direction::Right, Direction::Left};
    for (size_t k = 0; k < 4; ++k) {
        const Position next{current.row + GameUtility::Offset::Row[k], current.column + GameUtility::Offset::Column[k]};
        if (!data2D.Contains(next)) continue;
        const CellData& cell = *data2D[next];
        if (cell.Type == CellType::Tube && cell.Direction == kFeeding[k]) {
            tube = next;
            return true;
        }
    }
    tube = {-1, -1};
    return false;
}

}  // namespace Main::Scripts::Structures::LevelMap
