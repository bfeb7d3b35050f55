#pragma once
#include <string>

namespace Kestro::Services {

enum class GameState : int {
    STARTUP = 0,
    LOADING = 1,
    HOME = 2,
    GAME = 3,
    PREPARE_GAME = 4,
    PLAYING = 5,
    WIN = 6,
    LOSE = 7,
    REPLAY = 8,
    NEXT = 9,
};

// The member's name; "UNKNOWN" for a value without one.
const char* ToString(GameState state);

// Fired on channel 0 after the state has changed.
struct GameStateChangedEvent {
    GameState previousState = GameState::STARTUP;
    GameState currentState = GameState::STARTUP;
};

}  // namespace Kestro::Services
