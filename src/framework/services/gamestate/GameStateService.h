#pragma once
// The application's coarse state; every change is announced on the bus.
#include "framework/services/container/IService.h"
#include "framework/services/gamestate/GameState.h"

namespace Kestro::Services {

class IGameStateService : public virtual IService {
public:
    virtual GameState CurrentState() const = 0;
    virtual void ChangeState(GameState state) = 0;
};

class GameStateService final : public IGameStateService, public IServiceLoad {
public:
    void Load() override;
    GameState CurrentState() const override { return _currentState; }
    GameState PreviousState() const { return _previousState; }
    void ChangeState(GameState state) override;

private:
    GameState _previousState = GameState::STARTUP;
    GameState _currentState = GameState::STARTUP;
};

}  // namespace Kestro::Services
