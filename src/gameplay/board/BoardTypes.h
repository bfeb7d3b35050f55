#pragma once
// What the board's cells and pieces pass between them: the cell state, the flower entry, the
// grid of cells and the small interfaces through which a cell reaches the pieces on it.
#include <cstdint>
#include <vector>

#include "gameplay/utilities/GameUtility.h"
#include "platform/core/Color.h"
#include "platform/core/Delegate.h"

namespace Main::Scripts::Definitions {

// A cell is in exactly one of these, although they are single bits.
enum class GridItemState : std::uint8_t {
    NONE = 0,       // nothing decided: empty or freed, or a flower not evaluated yet
    BLOCKED = 1,    // a flower (or a tube outlet) with no path to the top row
    OCCUPIED = 2,   // a wall, a tube's own cell or a pin's own cell
    PENDING = 4,    // a flower is coming out of a tube; taps wait for the timer
    AVAILABLE = 8,  // a flower with a free path to the top row
};

const char* ToString(GridItemState state);

}  // namespace Main::Scripts::Definitions

namespace Main::Scripts::Gameplay {

class GridItem;

// A flower's value id, its colour id (an index into the picture's palette) and its colour.
struct FlowerEntry {
    int value = -1;
    int colorId = -1;
    engine::Color color;
    bool operator==(const FlowerEntry&) const = default;
};

// The cells of the stage being played, [row, column], row 0 at the bottom.
using GridMap = Utilities::Grid2D<GridItem*>;

// A subscriber to the board's state-changed event (IBoardHost::SubscribeStateChanged).
using StateChangedHandler = engine::Delegate<void(bool firstTime, const GridMap& gridMap)>;

}  // namespace Main::Scripts::Gameplay

namespace Main::Scripts::Gameplay::Interfaces {

template <class T>
class IItemHandler {
public:
    virtual ~IItemHandler() = default;
    virtual FlowerEntry GetColor() = 0;
    virtual void SetAvailable(bool firstTime, bool v) = 0;
    virtual void Release() = 0;
    virtual void PlayVibrateAnimation() = 0;
    virtual T* handler() = 0;
};

template <class T>
class IItemStackHandler {
public:
    virtual ~IItemStackHandler() = default;
    // Pops the tube's next flower entry; false, leaving entry as it was, when the tube is empty.
    virtual bool TryGetItem(FlowerEntry& entry) = 0;
    virtual T* handler() = 0;
};

class IItemPinHandler {
public:
    virtual ~IItemPinHandler() = default;
    // The pin dissolves and its own cell lets go of it, taking its tube's next flower when
    // `refillCell`: the board model's answer for the take that released it.
    virtual void Release(bool refillCell) = 0;
    // The pin's own cell; none before it is placed.
    virtual GridItem* gridItem() const = 0;
};

}  // namespace Main::Scripts::Gameplay::Interfaces
