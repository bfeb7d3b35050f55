#include "gameplay/board/BoardHost.h"

#include "gameplay/board/GridController.h"

namespace Main::Scripts::Gameplay {

void IBoardHost::InvokeStateChanged(bool firstTime) {
    if (stateChanged_.Empty()) return;
    GridController* grid = gridController();
    if (grid == nullptr) return;
    // The grid is copied: a handler that rebuilds the board cannot pull it from under the raise.
    const GridMap gridMap = grid->gridMap();
    grid->ReadOccupancy();
    stateChanged_.Invoke(firstTime, gridMap);
}

}  // namespace Main::Scripts::Gameplay
