#include "gameplay/board/BoardHost.h"

#include <vector>

#include "gameplay/board/GridController.h"

namespace Main::Scripts::Gameplay {

void IBoardHost::InvokeStateChanged(bool firstTime) {
    if (stateChanged_.Empty()) return;
    GridController* grid = gridController();
    if (grid == nullptr) return;
    // The grid is copied: a handler that rebuilds the board cannot pull it from under the raise.
    // The copy goes into a spare buffer of an earlier raise (raises nest when a tube refills).
    static thread_local std::vector<GridMap> spares;
    GridMap gridMap;
    if (!spares.empty()) {
        gridMap = std::move(spares.back());
        spares.pop_back();
    }
    gridMap = grid->gridMap();
    grid->ReadOccupancy();
    stateChanged_.Invoke(firstTime, gridMap);
    spares.push_back(std::move(gridMap));
}

}  // namespace Main::Scripts::Gameplay
