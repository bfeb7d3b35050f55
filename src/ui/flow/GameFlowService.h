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
    // Takes the UI service, which must be loaded first (else it throws), and listens for scene
    // loads and state changes.
    void Load() override;

    // Logs the scene's name; nothing else.
    void OnSceneLoaded(Kestro::Services::EngineSceneLoadedEvent e);
    // HOME and GAME load their scenes (HOME opens on "PanelBuilding" while petals are left), PLAYING
    // counts a level start, WIN, LOSE, REPLAY and NEXT start their flows; other states do nothing.
    void OnGameStateChanged(Kestro::Services::GameStateChangedEvent e);

    // Behind the curtain: unloads the old controller and the previous scene's panels, loads the
    // scene (not when it is already the active one) and its panels, loads its controller, then
    // shows panel persistent, lifts the curtain, activates the controller and, for GAME, plays.
    // Leaving the service cancels it between steps.
    engine::Task<> LoadSceneAsync(std::string sceneName, std::string panel, Kestro::Services::GameStateChangedEvent e);
    // Half a second after the win: completes the level, saves, and shows "Win".
    engine::Task<> WinGameAsync();
    // An interstitial and one life lost (the lives service must be loaded); the lose popup is the
    // level's own doing.
    engine::Task<> LoseGameAsync();
    // An interstitial, then the controller reset and activated behind the curtain, then play.
    engine::Task<> ReplayGameAsync();
    // Closes "Win", resets and activates the controller behind the curtain, plays with music.
    engine::Task<> NextGameAsync();

private:
    Kestro::UI::IUIService* _uiService = nullptr;
};

}  // namespace Kestro
