#pragma once
// Turns game-state changes into what the player sees: scene and panel loads behind the curtain,
// and the win, replay and next-level flows.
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
    engine::Task<> ReplayGameAsync();
    engine::Task<> NextGameAsync();

private:
    Kestro::UI::IUIService* _uiService = nullptr;
};

}  // namespace Kestro
