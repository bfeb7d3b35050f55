#pragma once
// The application's coarse state; every change is announced on the bus.
#include "framework/services/container/IService.h"
#include "framework/services/gamestate/GameState.h"

namespace Kestro::Services {

class IGameStateService : public virtual IService {
public:
    virtual GameState CurrentState() const = 0;
    // Logs the change and fires GameStateChangedEvent; the state already current changes nothing and
    // fires nothing. Handlers that change the state again nest inside the fire.
    virtual void ChangeState(GameState state) = 0;
};

class GameStateService final : public IGameStateService, public IServiceLoad {
public:
    void Load() override;
    GameState CurrentState() const override { return _currentState; }
    // The state before the last change; STARTUP until the first.
    GameState PreviousState() const { return _previousState; }
    void ChangeState(GameState state) override;

private:
    GameState _previousState = GameState::STARTUP;
    GameState _currentState = GameState::STARTUP;
};

}  // namespace Kestro::Services
