#pragma once
// The level controller's reach into the services around it: the in-game panel, the popups, the
// toasts and its two sounds. Each does nothing when the service is not there (a test of the board
// alone), so the controller runs without the UI or the audio.
#include <string>

namespace Main::Scripts::Gameplay {

class IGamePanel;

struct GameHooks {
    // The in-game panel; none without a UI service or without the panel.
    static IGamePanel* GamePanel();
    static void ShowPopup(const std::string& id);
    static void Toast(const std::string& text);
    static void PlayFlowerMerge();
    static void PlayWind();
};

}  // namespace Main::Scripts::Gameplay
