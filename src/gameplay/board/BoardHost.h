#pragma once
// What the board, the pots and the picture painter need of the level controller. The game
// scene's controller (GameController) implements IBoardHost; the pieces find it as the scene
// controller (Core::Controller). GameController::Event and EventExecution forward to BoardEvents.
#include "gameplay/board/BoardTypes.h"
#include "platform/core/Quaternion.h"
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
    virtual ~IBoardHost() = default;

    // The board's state-changed event; the controller drops every subscription at once when a
    // stage ends or the level is reset.
    virtual StateChangedEvent& StateChanged() = 0;
    virtual GridController* gridController() = 0;
    virtual ItemController* itemController() = 0;
    virtual Kestro::Picture::PicturePainter* PicturePainter() = 0;
    // The current board theme (tiles and cell sprite).
    virtual const Game::Definitions::ThemeAsset* Theme() = 0;
    // Parent of pots, dummy pots, collect and merge effects; parent of the petal-arrival effect.
    virtual engine::Transform* animationHolder() = 0;
    virtual engine::Transform* fxHolder() = 0;

    // False when the tray is full (nothing changed); true once the flower is taken into the tray:
    // by then the controller has read the flower and the cell, broken the locks next to it and,
    // unless the pot completed three of a colour, recorded the move for undo.
    virtual bool CollectItem(GridItem* gridItem) = 0;
    // A dummy pot at a collected flower that hides and goes back to the pool.
    virtual void CloneDummyPot(engine::Vector3 position, const engine::Quaternion& rotation) = 0;
    // The painter has painted the whole slice: the next stage or the win.
    virtual void NextStage() = 0;
};

class BoardEvents {
public:
    // The scene controller as the board's host; a NullReferenceException when there is none.
    static IBoardHost& Host();
    static IBoardHost* TryHost();

    // GameController.Event.onStateChanged add and remove.
    static void SubscribeStateChanged(StateChangedEvent::Handler handler);
    static void UnsubscribeStateChanged(const StateChangedEvent::Handler& handler);
    // GameController.EventExecution.InvokeStateChanged: every subscribed cell with the grid.
    static void InvokeStateChanged(bool firstTime);
};

}  // namespace Main::Scripts::Gameplay
