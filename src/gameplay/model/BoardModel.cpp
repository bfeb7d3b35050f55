/*
 * Builds a board from stage data, answers path questions by flooding inwards from the exit row,
 * and applies the chain of changes that follows a take. FromStage fills the cells, then ties tubes
 * and pins, then fills empty outlets. CanLeave reads the kept flood result, and Take alters the
 * cells, which drops that result so the next question floods again. Take does not ask CanLeave
 * itself. The tray at the end only counts pots by colour.
 */
#include "gameplay/model/BoardModel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "gameplay/utilities/GameUtility.h"

namespace Main::Scripts::Gameplay {

using Utilities::GameUtility;

BoardModel::BoardModel(int rows, int columns, Rules rules) : rows_(rows), columns_(columns), rules_(rules) {
    // Checked before the casts below, where a negative int would turn into a huge size_t.
    if (rows < 0 || columns < 0) throw std::invalid_argument("A board cannot have a negative size");
    cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
}

BoardModel BoardModel::FromStage(const StageData& stage, Rules rules) {
    // The loops below index stage.Data unchecked, so this test must come first; surplus entries
    // are ignored.
    if (stage.Data.size() < static_cast<size_t>(stage.Width) * static_cast<size_t>(stage.Height))
        throw std::out_of_range("The stage has fewer cells than its grid");
    BoardModel board(stage.Height, stage.Width, rules);
    const int count = board.Size();
    for (int i = 0; i < count; ++i) {
        const auto& data = stage.Data[static_cast<size_t>(i)];
        board.At(i).type = data.Type;
        // A coil with a negative value keeps its type but gets no flower.
        if ((data.Type == CellType::Coil || data.Type == CellType::CoilLocked) && data.Value >= 0)
            board.SetFlower(i, data.Value, rules.locksHold && data.Type == CellType::CoilLocked);
    }
    // Ties are finished for the whole board before any outlet is filled, since a pin at a higher
    // index may guard an outlet at a lower one.
    for (int i = 0; i < count; ++i) {
        const auto& data = stage.Data[static_cast<size_t>(i)];
        const Utilities::Position at{i / stage.Width, i % stage.Width};
        if (data.Type == CellType::Tube) {
            const auto outlet = StageData::Step(at, data.Direction);
            board.SetTube(i, board.IndexIfInside(outlet.row, outlet.column), GameUtility::ToListIDs(data.String));
        } else if (data.Type == CellType::PinWall || data.Type == CellType::PinControl) {
            const auto guarded = StageData::PinTarget(at, data.Type, data.Direction);
            board.AddPin(i, board.IndexIfInside(guarded.row, guarded.column));
        }
    }
    // The first pass: an empty outlet takes its tube's first flower unless pins are tied to it.
    for (int i = 0; i < count; ++i) {
        const Cell& cell = board.At(i);
        if (!cell.hasFlower && cell.feedingTube >= 0 && (!rules.pinsHold || cell.pins.empty())) board.Refill(i);
    }
    return board;
}

int BoardModel::IndexIfInside(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return -1;
    return Index(row, column);
}

void BoardModel::SetType(int cell, CellType type) { At(cell).type = type; }

void BoardModel::SetFlower(int cell, int value, bool locked) {
    Cell& c = At(cell);
    c.hasFlower = true;
    c.value = value;
    c.locked = locked;
}

void BoardModel::SetHeld(int cell, bool held) {
    // IsHeld reads through the const At, so setting the same value again keeps the way-out
    // answers.
    if (IsHeld(cell) != held) At(cell).held = held;
}

void BoardModel::SetTube(int tube, int outlet, std::vector<int> queue) {
    Cell& c = At(tube);
    c.type = CellType::Tube;
    c.queue = std::move(queue);
    // With no outlet on the board the queue feeds no cell, yet QueuedCount still includes it.
    if (outlet >= 0) At(outlet).feedingTube = tube;
}

void BoardModel::AddPin(int pinCell, int guarded) {
    // The pin is tied to its own cell too, because IsFree looks only at a cell's pins list.
    TiePin(pinCell, pinCell);
    if (guarded >= 0) TiePin(guarded, pinCell);
}

void BoardModel::TiePin(int cell, int pinCell) {
    At(pinCell).pinActive = true;
    At(cell).pins.push_back(pinCell);
}

bool BoardModel::IsFree(int cell) const {
    const Cell& c = At(cell);
    if (c.hasFlower || c.held || c.type == CellType::Wall || c.type == CellType::Tube) return false;
    if (!rules_.pinsHold) return true;
    for (int pin : c.pins)
        if (At(pin).pinActive) return false;
    return true;
}

// A cell has a way out when it is on the exit row or next to a free cell that free cells join to
// the exit row: one flood from the exit row answers every cell.
template <class Passable>
void BoardModel::WayOutThrough(Passable&& passable, std::vector<char>& out) const {
    // The flood's own buffers are kept between floods: a tap asks again after every take.
    out.assign(cells_.size(), 0);
    // Kept apart from `out`: a blocked cell beside a reached one has a way out itself, but the
    // flood does not go on through it.
    reached_.assign(cells_.size(), 0);
    queue_.clear();
    if (rows_ == 0 || columns_ == 0) return;
    queue_.reserve(cells_.size());
    const int exitRow = rows_ - 1;
    for (int c = 0; c < columns_; ++c) {
        const int i = Index(exitRow, c);
        out[static_cast<size_t>(i)] = 1;
        if (passable(i)) {
            reached_[static_cast<size_t>(i)] = 1;
            queue_.push_back(i);
        }
    }
    // The neighbours by index, in the offsets' order, without a division for each cell.
    auto reach = [&](int next) {
        // Marked before the passable test so that flowers get an answer. On a 3 x 3 board with 6
        // and 3 free and flowers on 7 and 4, the flood goes 6, 3, then marks 4 without queueing
        // it.
        out[static_cast<size_t>(next)] = 1;
        if (reached_[static_cast<size_t>(next)] || !passable(next)) return;
        reached_[static_cast<size_t>(next)] = 1;
        queue_.push_back(next);
    };
    // The queue grows while it is read, so it is walked by index; each cell enters at most once,
    // which ends the loop.
    for (size_t head = 0; head < queue_.size(); ++head) {
        const int at = queue_[head];
        const int row = at / columns_, column = at - row * columns_;
        if (row > 0) reach(at - columns_);
        if (row + 1 < rows_) reach(at + columns_);
        if (column > 0) reach(at - 1);
        if (column + 1 < columns_) reach(at + 1);
    }
}

const std::vector<char>& BoardModel::WayOut() const {
    if (!wayOutKept_) {
        WayOutThrough([this](int i) { return IsFree(i); }, wayOut_);
        wayOutKept_ = true;
    }
    return wayOut_;
}

std::vector<char> BoardModel::WayOutPastFlowers() const {
    std::vector<char> out;
    WayOutThrough(
        [this](int i) {
            const CellType type = At(i).type;
            return type != CellType::Wall && type != CellType::Tube;
        },
        out);
    return out;
}

bool BoardModel::HasWayOut(int cell) const {
    // The lookup below is unchecked, so this call is what throws for a bad cell number.
    At(cell);  // the range check
    return WayOut()[static_cast<size_t>(cell)] != 0;
}

bool BoardModel::CanLeave(int cell) const {
    const Cell& c = At(cell);
    return c.hasFlower && !c.locked && HasWayOut(cell);
}

int BoardModel::FlowerCount() const {
    int flowers = 0;
    for (const auto& cell : cells_) flowers += cell.hasFlower ? 1 : 0;
    return flowers;
}

int BoardModel::QueuedCount() const {
    int queued = 0;
    for (const auto& cell : cells_) queued += static_cast<int>(cell.queue.size());
    return queued;
}

BoardModel::Taken BoardModel::Take(int cell) {
    Cell& c = At(cell);
    if (!c.hasFlower) throw std::logic_error("No flower to take");
    c.hasFlower = false;
    c.value = -1;
    c.held = false;
    Taken taken;
    const int row = cell / columns_, column = cell % columns_;
    for (size_t k = 0; k < 4; ++k) {
        const int next = IndexIfInside(row + GameUtility::Offset::Row[k], column + GameUtility::Offset::Column[k]);
        // Locks on the four neighbours open even when the tube refills this cell straight away.
        if (next < 0 || !At(next).locked) continue;
        At(next).locked = false;
        taken.unlocked.push_back(next);
    }
    // Pins stay in place while the tube still has entries: with two queued, the first two takes
    // refill and the third releases the pins.
    if (Refill(cell)) {
        taken.refilled = true;
        return taken;
    }
    for (int pin : At(cell).pins) {
        Cell& pinCell = At(pin);
        // A pin can be listed by both its own cell and the guarded one; whichever releases it
        // first reports it, and the other skips it.
        if (!pinCell.pinActive) continue;
        pinCell.pinActive = false;
        pinCell.held = false;
        taken.releasedPins.push_back(pin);
        if (!pinCell.hasFlower && Refill(pin)) taken.refilledPins.push_back(pin);
    }
    return taken;
}

bool BoardModel::Taken::Refills(int pinCell) const {
    return std::find(refilledPins.begin(), refilledPins.end(), pinCell) != refilledPins.end();
}

// Overwrites whatever the cell holds, so callers make sure it is empty first. False means no tube
// feeds it or the queue is spent.
bool BoardModel::Refill(int cell) {
    Cell& c = At(cell);
    if (c.feedingTube < 0) return false;
    auto& queue = At(c.feedingTube).queue;
    if (queue.empty()) return false;
    c.hasFlower = true;
    // Entries leave from the back: {5, 7, 9} gives 9 first.
    c.value = queue.back();
    c.locked = false;
    queue.pop_back();
    return true;
}

int TrayModel::Waiting(int colour) const {
    // Uses find, as operator[] would insert an entry and cannot be called on a const map.
    const auto held = waiting_.find(colour);
    return held == waiting_.end() ? 0 : held->second;
}

bool TrayModel::Add(int colour) {
    ++pots_;
    // A new colour starts from 0. Adding 2, 2, 5, 2 brings pots_ to 4, then the merge drops colour
    // 2 and leaves 1.
    if (++waiting_[colour] < MergeSize) return false;
    waiting_.erase(colour);
    pots_ -= MergeSize;
    return true;
}

}  // namespace Main::Scripts::Gameplay
