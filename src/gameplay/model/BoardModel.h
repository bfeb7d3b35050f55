#pragma once
// The board's rules on plain data: cells, flowers, pins, locks, tubes and the tray. It answers
// which flower can leave, what taking one frees and when the tray is full; the level checks, the
// level generator and the autoplay bot ask it, and a tap on the scene's cells plays what Take answers.
// Cells are numbered column + columns * row, row 0 at the bottom and the exit row on top.
#include <map>
#include <vector>

#include "gameplay/levels/LevelAsset.h"

namespace Main::Scripts::Gameplay {

// Which rules hold a flower back. The generator's looser promise turns both off: pin cells count
// as holes, locks as open, and a tube fills its outlet whatever pins are tied to it.
struct BoardRules {
    bool pinsHold = true;
    bool locksHold = true;
};

class BoardModel {
public:
    using CellType = Structures::LevelMap::StageData::CellType;
    using StageData = Structures::LevelMap::StageData;

    using Rules = BoardRules;

    // What one take changed.
    struct Taken {
        bool refilled = false;          // the cell's tube brought its next flower out at once
        std::vector<int> unlocked;      // locked neighbours opened by the take
        std::vector<int> releasedPins;  // the cells of the pins the take released (none when refilled)
        std::vector<int> refilledPins;  // those of them their tubes refilled at once
        bool Refills(int pinCell) const;
    };

    // A board of open, empty cells (a negative size throws); fill it with the setters below (the bot
    // copies a board in play).
    BoardModel(int rows, int columns, Rules rules = {});
    // The stage as play starts: its flowers, tube queues, pins and locks, each empty outlet with no
    // pins tied to it (any, under the looser rules) filled from its tube.
    static BoardModel FromStage(const StageData& stage, Rules rules = {});

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    int Size() const { return static_cast<int>(cells_.size()); }
    // The cell at (row, column), which must be on the board.
    int Index(int row, int column) const { return column + columns_ * row; }
    // -1 when (row, column) is off the board.
    int IndexIfInside(int row, int column) const;

    // ---- Building a board ----
    // A cell no path crosses: a wall, a tube's own cell.
    void SetType(int cell, CellType type);
    void SetFlower(int cell, int value, bool locked);
    // Closed to paths although empty (a cell the game has decided on, such as a spent outlet).
    void SetHeld(int cell, bool held);
    // The tube on `tube` with its entries (the last leaves first) feeding the cell `outlet`.
    void SetTube(int tube, int outlet, std::vector<int> queue);
    // A pin on `pinCell` guarding `guarded` (-1: none on the board); it closes both until released.
    void AddPin(int pinCell, int guarded);
    // The pin on `pinCell` tied to `cell` (one of the two AddPin ties), for copying a board in play.
    void TiePin(int cell, int pinCell);

    // ---- Questions ----
    bool HasFlower(int cell) const { return At(cell).hasFlower; }
    bool IsHeld(int cell) const { return At(cell).held; }
    int ValueAt(int cell) const { return At(cell).value; }
    bool IsLocked(int cell) const { return At(cell).locked; }
    // Whether a path may pass through the cell: no flower, not held, no wall or tube, no pin holding it.
    bool IsFree(int cell) const;
    // Whether a path of free cells leads from the cell to the exit row (an exit-row cell has one).
    bool HasWayOut(int cell) const;
    // Every cell's HasWayOut at once, index by cell: one search, kept until the board next changes
    // (a reference held across a change reads the old answers until WayOut is asked again).
    const std::vector<char>& WayOut() const;
    // The same, with flowers, pins and held cells out of the way: only walls and tubes stop a path.
    std::vector<char> WayOutPastFlowers() const;
    // A flower that is not locked and has a way out.
    bool CanLeave(int cell) const;
    int FlowerCount() const;
    int QueuedCount() const;

    // ---- Taking ----
    // Takes the cell's flower (std::logic_error when there is none): its locked neighbours open, its
    // tube refills it at once, or else the pins tied to it are released and their own cells, when
    // empty, refilled from their tubes. Every cell number given to the board is range-checked
    // (std::out_of_range) except Index's.
    Taken Take(int cell);

private:
    struct Cell {
        CellType type = CellType::Empty;
        bool hasFlower = false;
        int value = -1;
        bool locked = false;
        bool held = false;
        std::vector<int> queue;  // a tube's entries; the last leaves first
        int feedingTube = -1;    // the tube whose outlet this is
        std::vector<int> pins;   // pins tied to this cell, by their own cells
        bool pinActive = false;  // this cell's own pin is still in place
    };

    const Cell& At(int cell) const { return cells_.at(static_cast<size_t>(cell)); }
    // Every change goes through here, so the kept answers are dropped with it.
    Cell& At(int cell) {
        wayOutKept_ = false;
        return cells_.at(static_cast<size_t>(cell));
    }
    bool Refill(int cell);
    template <class Passable>
    void WayOutThrough(Passable&& passable, std::vector<char>& out) const;

    int rows_ = 0;
    int columns_ = 0;
    Rules rules_;
    std::vector<Cell> cells_;
    mutable std::vector<char> wayOut_;
    mutable bool wayOutKept_ = false;
    mutable std::vector<char> reached_;  // the flood's scratch, kept between floods
    mutable std::vector<int> queue_;
};

// The tray of pots: `slots` places (NoLimit: as many as come); three pots of a colour merge and leave.
class TrayModel {
public:
    static constexpr int NoLimit = -1;
    // Pots of one colour that merge away together.
    static constexpr int MergeSize = 3;
    explicit TrayModel(int slots) : slots_(slots) {}
    // Whether `pots` pots fill `slots` places (a tray of no places is always full); the level
    // controller and the bot ask it of the tray on the screen.
    static bool IsFull(int pots, int slots) { return slots != NoLimit && pots >= slots; }
    bool IsFull() const { return IsFull(pots_, slots_); }
    // Pots of the colour waiting for their third.
    int Waiting(int colour) const;
    // A pot of the colour in; true when it made three and the three merged away.
    bool Add(int colour);
    int Pots() const { return pots_; }

private:
    int slots_;
    int pots_ = 0;
    std::map<int, int> waiting_;
};

}  // namespace Main::Scripts::Gameplay
