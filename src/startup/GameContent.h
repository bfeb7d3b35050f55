#pragma once
// The scenes and the start-up templates of the game, registered with the engine by name.
namespace startup {

void RegisterGameContent();

}  // namespace startup
