#pragma once
// What the board, the pots and the picture painter need of the level controller. The game
// scene's controller (GameController) is the host; each piece is handed it where it is set up
// (GridController::Setup and PicturePainter::Setup, and the grid and the controller give it to
// the cells and pots they spawn).
#include <type_traits>
#include <vector>

#include "gameplay/board/BoardTypes.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Signal.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

namespace Game::Definitions {
struct ThemeAsset;
}
namespace Kestro::Picture {
class PicturePainter;
}

// One petal of a merged pot has reached the picture (GameController.Event.OnPetalFilled on the
// event bus, channel 0); the level controller hands it to the picture painter.
struct OnPetalFilled {
    int colorIndex = -1;  // the pot's colour id
    int reservedId = -1;  // the sub-group the petal reserved
};

namespace Main::Scripts::Gameplay {

class GridController;
class GridItem;
class ItemController;

class IBoardHost {
public:
    using StateChangedSignal = engine::Signal<bool, const GridMap&>;
    static_assert(std::is_same_v<StateChangedSignal::Handler, StateChangedHandler>);

    virtual ~IBoardHost() = default;

    // The board's state-changed event: pieces subscribe and unsubscribe; only the host drops
    // subscriptions, every one at once, when a stage ends or the level is reset.
    void SubscribeStateChanged(StateChangedHandler handler) { stateChanged_.Add(std::move(handler)); }
    void UnsubscribeStateChanged(const StateChangedHandler& handler) { stateChanged_.Remove(handler); }
    bool IsSubscribedStateChanged(const StateChangedHandler& handler) const { return stateChanged_.Contains(handler); }
    // The board has changed: every subscribed cell decides again, with the current grid.
    void InvokeStateChanged(bool firstTime);

    virtual GridController* gridController() = 0;
    virtual ItemController* itemController() = 0;
    virtual Kestro::Picture::PicturePainter* PicturePainter() = 0;
    // The current board theme (tiles and cell sprite).
    virtual const Game::Definitions::ThemeAsset* Theme() = 0;
    // Parent of pots, dummy pots, collect and merge effects; parent of the petal-arrival effect.
    virtual engine::Transform* animationHolder() = 0;
    virtual engine::Transform* fxHolder() = 0;

    // False when the tray is full (nothing changed); true once the flower is taken into the tray:
    // by then the controller has read the flower and the cell, broken the locks of `unlocking`
    // (the cells the board model says the take opens) and, unless the pot completed three of a
    // colour, recorded the move for undo.
    virtual bool CollectItem(GridItem* gridItem, const std::vector<GridItem*>& unlocking) = 0;
    // A dummy pot at a collected flower that hides and goes back to the pool.
    virtual void CloneDummyPot(engine::Vector3 position, const engine::Quaternion& rotation) = 0;
    // The painter has painted the whole slice: the next stage or the win.
    virtual void NextStage() = 0;

protected:
    void ClearStateChanged() { stateChanged_.RemoveAll(); }

private:
    StateChangedSignal stateChanged_;
};

}  // namespace Main::Scripts::Gameplay
