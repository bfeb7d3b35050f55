#pragma once
// The undo history of a stage's takes. Each take of a flower into a pot that did not complete a
// triple is one step; undoing it takes the pot out of the tray, puts the flower back on its cell
// and hands the tube back the flower it brought out in its place.
#include <functional>
#include <utility>
#include <vector>

#include "framework/tessara/utilities/UndoService.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/ItemCollected.h"
#include "gameplay/controller/PotTray.h"

namespace Main::Scripts::Gameplay {

class TakeHistory {
public:
    using PotRef = PotTray::PotRef;
    // How the level controller takes a rewound pot out of its tray.
    using PotRewound = std::function<void(ItemCollected*)>;

    explicit TakeHistory(PotRewound potRewound) : potRewound_(std::move(potRewound)) {}

    // Records the take of the cell's flower (still on it) into `pot` as this frame's step. The
    // records hold the pot, the cell and the tube through handles: one the pool took back
    // restores nothing.
    void RecordTake(ItemCollected* pot, GridItem* cell);
    // Drops every step that holds one of `pots`: a triple that merged is not undone.
    void Forget(const std::vector<PotRef>& pots);
    // Undoes the newest step; false when there is none.
    bool UndoLast() { return steps_.Invoke(); }
    // Forgets every step (a stage or an attempt ends).
    void Clear() { steps_.Dispose(); }
    const Tessara::Utilities::UndoService& Steps() const { return steps_; }

private:
    struct TubeReturn {
        engine::Ref<GridItem> cell;
    };

    PotRewound potRewound_;
    Tessara::Utilities::UndoService steps_;
};

}  // namespace Main::Scripts::Gameplay
