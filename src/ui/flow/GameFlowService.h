#pragma once
// Turns game-state changes into what the player sees: scene and panel loads behind the curtain,
// the level-start event, and the win, lose, replay and next-level flows. Each flow runs on by
// itself over the frames after the state change.
//
// A replay is carried out only when it was asked for while a level was being played (PLAYING);
// one asked for in any other state (the pause popup's quit while the win flow runs, say) is
// ignored with a logged line, so a won level is never replayed into a broken state.
#include <string>

#include "framework/neighbours/IUIService.h"
#include "framework/services/engine/EngineEvents.h"
#include "framework/services/gamestate/GameState.h"
#include "platform/async/Task.h"

namespace Kestro {

class GameFlowService final : public Kestro::Services::IServiceLoad {
public:
    void Load() override;

    void OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent e);
    void OnGameStateChanged(Kestro::Services::GameStateChangedEvent e);

    engine::Task<> LoadSceneAsync(std::string sceneName, std::string panel, Kestro::Services::GameStateChangedEvent e);
    engine::Task<> WinGameAsync();
    engine::Task<> LoseGameAsync();
    engine::Task<> ReplayGameAsync();
    engine::Task<> NextGameAsync();

private:
    Kestro::UI::IUIService* _uiService = nullptr;
};

}  // namespace Kestro
