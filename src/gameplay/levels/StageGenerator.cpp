// The stage generator: fills a stage in the reverse of a clearing order, so that taking the flowers
// from the highest value id down always succeeds. Holes and pin cells count as free here.
#include <algorithm>
#include <array>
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

}  // namespace

// What a fill keeps between its steps while every unfilled entry is known to reach the exit row:
// the filled cells as 8-connected sets (the sides and the bottom beyond the grid one more set;
// above the exit row is open), and how often each cell is still listed. Filling p parts its open
// side neighbours exactly when one filled set touches the ring of cells around p twice (a closed
// wall through p), so most candidates are judged from the ring alone. Otherwise each part is
// followed a short way, and a step that follows too many cells leaves the answer to the
// whole-grid search.
class StageData::FillMemory {
public:
    enum class Answer { Keeps, Cuts, Unknown };

    void Reset(const StageData::Grid& grid, const std::vector<Position>& entries) {
        rows_ = grid.Rows();
        columns_ = grid.Columns();
        const size_t count = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
        listed_.assign(count, 0);
        // An outlet off the grid is left to the step, which refuses it.
        for (const Position p : entries)
            if (grid.Contains(p)) ++listed_[At(Index(p))];
        seen_.assign(count, 0);
        stamp_ = 0;
        budget_ = std::max<size_t>(kMinimumBudget, count / 2);
        Sets(grid);
    }
    // After a fill step: the cell filled (or pushed through) leaves the list once.
    void Took(const StageData::Grid& grid, Position p) {
        const int i = Index(p);
        --listed_[At(i)];
        const bool filled = grid.Cells()[At(i)]->Flag == FlagItem::FILLED;
        if (filled && !filled_[At(i)]) Fill(i);
        // A step that took what it could not accept may push through a filled outlet, opening it.
        if (!filled && filled_[At(i)]) Sets(grid);
    }
    void NewStep() { left_ = budget_; }

    Answer Judge(Position p) {
        static constexpr int kRow[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int kColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        // Bit k: ring cell k is filled or beyond the sides and the bottom.
        const int wide = columns_ + 2;
        const std::uint8_t* at = &shut_[At((p.row + 1) * wide + p.column + 1)];
        const unsigned shut = at[wide] | at[wide + 1] << 1 | at[1] << 2 | at[1 - wide] << 3 | at[-wide] << 4 |
                              at[-wide - 1] << 5 | at[-1] << 6 | at[wide - 1] << 7;
        // The sets are looked up only round a cell whose open neighbours lie in two runs or more.
        if (kSideRuns[shut] <= 1) return Answer::Keeps;
        int set[8];  // the filled set of each ring cell, -1 when open
        int firstShut = -1;
        for (int k = 0; k < 8; ++k) {
            set[k] = (shut >> k & 1u) != 0 ? SetOf(p.row + kRow[k], p.column + kColumn[k]) : -1;
            if (set[k] >= 0 && firstShut < 0) firstShut = k;
        }
        // Runs of open ring cells holding a side neighbour, and the filled set between each run
        // and the next; an open corner alone joins the filled cells beside it.
        int runs = 0, between[4], group[4];
        bool out[4];
        Position seeds[4];
        for (int j = 1; j <= 8;) {
            const int k = (firstShut + j) % 8;
            if (set[k] >= 0) {
                if (runs > 0) between[runs - 1] = set[k];
                ++j;
                continue;
            }
            bool side = false, leaves = false;
            Position seed{};
            for (; j <= 8 && set[(firstShut + j) % 8] < 0; ++j) {
                const int m = (firstShut + j) % 8;
                const Position q{p.row + kRow[m], p.column + kColumn[m]};
                leaves = leaves || q.row >= rows_ - 1;
                if (m % 2 == 0 && !side) {
                    side = true;
                    seed = q;
                }
            }
            if (!side) continue;
            out[runs] = leaves;
            seeds[runs] = seed;
            group[runs] = runs;
            ++runs;
        }
        if (runs <= 1) return Answer::Keeps;
        // The last run is followed by the filled cells first seen, which close the ring.
        between[runs - 1] = set[firstShut];
        // Runs a and b are apart exactly when one set lies between them on both ways round the
        // ring (a closed wall through p with them on its two sides); sets never cross, so the
        // runs fall into parts.
        int parts = runs;
        for (int a = 0; a < runs; ++a)
            for (int b = a + 1; b < runs; ++b) {
                if (group[a] == group[b]) continue;
                bool apart = false;
                for (int i = a; i < b && !apart; ++i)
                    for (int j = 0; j < runs && !apart; ++j) apart = (j < a || j >= b) && between[j] == between[i];
                if (apart) continue;
                const int from = group[b];
                for (int j = 0; j < runs; ++j)
                    if (group[j] == from) group[j] = group[a];
                --parts;
            }
        if (parts <= 1) return Answer::Keeps;
        return Follow(Index(p), runs, group, out, seeds);
    }

private:
    static constexpr size_t kMinimumBudget = 64;
    // For each set of shut ring cells (bit k for ring cell k, sides at even k), how many runs of
    // open ring cells hold a side neighbour.
    static constexpr std::array<std::uint8_t, 256> kSideRuns = [] {
        std::array<std::uint8_t, 256> table{};
        for (unsigned shut = 0; shut < 256; ++shut) {
            if (shut == 0) {
                table[shut] = 1;
                continue;
            }
            unsigned first = 0;
            while ((shut >> first & 1u) == 0) ++first;
            std::uint8_t runs = 0;
            bool side = false;
            for (unsigned j = 1; j <= 8; ++j) {
                const unsigned k = (first + j) % 8;
                if ((shut >> k & 1u) != 0) {
                    if (side) ++runs;
                    side = false;
                } else if (k % 2 == 0) {
                    side = true;
                }
            }
            table[shut] = runs;
        }
        return table;
    }();

    static size_t At(int index) { return static_cast<size_t>(index); }
    int Index(Position p) const { return p.row * columns_ + p.column; }
    int Find(int i) {
        while (parent_[At(i)] != i) {
            parent_[At(i)] = parent_[At(parent_[At(i)])];
            i = parent_[At(i)];
        }
        return i;
    }
    void Join(int a, int b) { parent_[At(Find(a))] = Find(b); }
    int Frame() const { return rows_ * columns_; }
    // The set of a filled cell, the frame's beyond the sides and the bottom, -1 when open.
    int SetOf(int row, int column) {
        if (row >= rows_) return -1;
        if (row < 0 || column < 0 || column >= columns_) return Find(Frame());
        const int i = row * columns_ + column;
        return filled_[At(i)] ? Find(i) : -1;
    }
    void Sets(const StageData::Grid& grid) {
        const size_t count = static_cast<size_t>(rows_) * static_cast<size_t>(columns_);
        parent_.resize(count + 1);
        for (size_t i = 0; i <= count; ++i) parent_[i] = static_cast<int>(i);
        filled_.assign(count, 0);
        // The grid with a border: shut beyond the sides and the bottom, open above the exit row.
        const int wide = columns_ + 2;
        shut_.assign(static_cast<size_t>(rows_ + 2) * static_cast<size_t>(wide), 1);
        for (int c = 0; c < wide; ++c) shut_[At((rows_ + 1) * wide + c)] = 0;
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) shut_[At((r + 1) * wide + c + 1)] = 0;
        for (int i = 0; i < static_cast<int>(count); ++i)
            if (grid.Cells()[At(i)]->Flag == FlagItem::FILLED) Fill(i);
    }
    void Fill(int i) {
        filled_[At(i)] = 1;
        const int row = i / columns_, column = i - row * columns_;
        shut_[At((row + 1) * (columns_ + 2) + column + 1)] = 1;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = row + dr, c = column + dc;
                if (r >= rows_) continue;
                if (r < 0 || c < 0 || c >= columns_)
                    Join(i, Frame());
                else if (filled_[At(r * columns_ + c)])
                    Join(i, r * columns_ + c);
            }
    }

    // The parts are apart without p and one of them holds the way out, so an entry in two parts,
    // or in one beside the part known to leave, is shut in. Each part is followed only until it
    // shows an entry, reaches the exit row or is seen whole.
    Answer Follow(int pIndex, int runs, const int* group, const bool* out, const Position* seeds) {
        bool leaves[4] = {}, followed[4] = {};
        for (int i = 0; i < runs; ++i) leaves[group[i]] = leaves[group[i]] || out[i];
        int withEntry = 0;
        bool rootKnown = false;
        for (int i = 0; i < runs; ++i) {
            const int g = group[i];
            if (followed[g]) continue;
            followed[g] = true;
            const Reach reach = leaves[g] ? Reach::Leaves : Search(pIndex, Index(seeds[i]));
            if (reach == Reach::Long) return Answer::Unknown;
            if (reach == Reach::Leaves) rootKnown = true;
            if (reach == Reach::Entry) ++withEntry;
            if (withEntry >= 2 || (rootKnown && withEntry >= 1)) return Answer::Cuts;
        }
        // At most one part shows an entry, and then it is the one that leaves.
        return Answer::Keeps;
    }

    enum class Reach { Entry, Leaves, Shut, Long };

    // Depth first from `from` around p, upwards first.
    Reach Search(int pIndex, int from) {
        if (listed_[At(from)] > 0) return Reach::Entry;
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        const int exitRow = (rows_ - 1) * columns_;
        stack_.clear();
        seen_[At(from)] = stamp_;
        stack_.push_back(from);
        while (!stack_.empty()) {
            if (left_ == 0) return Reach::Long;
            --left_;
            const int at = stack_.back();
            stack_.pop_back();
            const int row = at / columns_, column = at - row * columns_;
            const int around[4] = {row > 0 ? at - columns_ : -1, column > 0 ? at - 1 : -1,
                                   column + 1 < columns_ ? at + 1 : -1, row + 1 < rows_ ? at + columns_ : -1};
            for (const int next : around) {
                if (next < 0 || next == pIndex || filled_[At(next)] || seen_[At(next)] == stamp_) continue;
                if (next >= exitRow) return Reach::Leaves;
                if (listed_[At(next)] > 0) return Reach::Entry;
                seen_[At(next)] = stamp_;
                stack_.push_back(next);
            }
        }
        return Reach::Shut;
    }

    int rows_ = 0, columns_ = 0;
    std::vector<int> parent_;
    std::vector<char> filled_;
    std::vector<std::uint8_t> shut_;
    std::vector<int> listed_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
    size_t budget_ = kMinimumBudget, left_ = kMinimumBudget;
    std::vector<int> stack_;
};

namespace {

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
    static thread_local FillMemory memory;
    memory.Reset(data2D, candidates);
    bool entriesLeave = false;  // known from a search and kept by every fill since
    const size_t steps = candidates.size();
    for (size_t step = 0; step < steps; ++step) {
        LevelRandom::Shuffle(candidates);
        const int value = assignValue();
        const Position filled = FillStep(candidates, data2D, value, tubePreviousFill, entriesLeave, &memory);
        candidates.erase(std::find(candidates.begin(), candidates.end(), filled));
        memory.Took(data2D, filled);
    }
}

Position StageData::FillRandomItem(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                                   std::optional<Position>& tubePreviousFill) {
    bool entriesLeave = false;
    return FillStep(listToRandom, data2D, nextValue, tubePreviousFill, entriesLeave, nullptr);
}

Position StageData::FillStep(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                             std::optional<Position>& tubePreviousFill, bool& entriesLeave, FillMemory* memory) {
    if (listToRandom.empty()) throw std::out_of_range("No candidate left to fill");
    // The grid stays as it is while candidates are tried (a refused one goes back to empty), so
    // one search answers which of them can still leave and which would shut an entry in. While
    // every unfilled entry is known to leave, a candidate is judged near it from what the fill
    // keeps; the search is made only when that cannot tell.
    static thread_local ExitCuts cuts;
    static thread_local ExitReach free;
    bool searched = false, oneSearch = true;
    auto search = [&] {
        searched = true;
        oneSearch = cuts.Build(data2D, listToRandom);
        if (!oneSearch) free.Fill(data2D, NotFilled);
        entriesLeave = oneSearch && !cuts.EntryOff();
    };
    if (!entriesLeave || memory == nullptr) search();
    if (memory != nullptr) memory->NewStep();
    for (const Position candidate : listToRandom) {
        CellData& cell = *data2D[candidate];
        if (!searched) {
            if (cell.Flag == FlagItem::FILLED) continue;  // every unfilled entry still leaves
            const auto answer = memory->Judge(candidate);
            if (answer == FillMemory::Answer::Cuts) continue;
            if (answer == FillMemory::Answer::Unknown) search();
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
