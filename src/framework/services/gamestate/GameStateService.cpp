/*
 * Holds the current and the previous game state and announces each change on the event bus. A
 * change is logged, stored and only then fired, so a handler that asks the service already sees
 * the new state.
 */
#include "framework/services/gamestate/GameStateService.h"

#include "framework/logging/QLogger.h"
#include "framework/services/container/ServiceContainer.h"
#include "framework/services/eventbus/IEventBusService.h"

namespace Kestro::Services {

const char* ToString(GameState state) {
    switch (state) {
        case GameState::STARTUP: return "STARTUP";
        case GameState::LOADING: return "LOADING";
        case GameState::HOME: return "HOME";
        case GameState::GAME: return "GAME";
        case GameState::PREPARE_GAME: return "PREPARE_GAME";
        case GameState::PLAYING: return "PLAYING";
        case GameState::WIN: return "WIN";
        case GameState::LOSE: return "LOSE";
        case GameState::REPLAY: return "REPLAY";
        case GameState::NEXT: return "NEXT";
    }
    return "UNKNOWN";
}

// Resets both fields without firing an event, so subscribers hear nothing about the return to
// STARTUP.
void GameStateService::Load() {
    _previousState = GameState::STARTUP;
    _currentState = GameState::STARTUP;
}

void GameStateService::ChangeState(GameState state) {
    if (state == _currentState) return;
    QLogger::LogNotice(std::string("Change state from ") + ToString(_currentState) + " to " + ToString(state));
    _previousState = _currentState;
    _currentState = state;
    // Fired last because a handler may call ChangeState again. The event carries copies, so after
    // HOME to GAME it still says HOME and GAME even if a nested change has moved the service on to
    // PLAYING.
    ServiceContainer::Get<IEventBusService>().Fire(GameStateChangedEvent{_previousState, _currentState});
}

}  // namespace Kestro::Services
