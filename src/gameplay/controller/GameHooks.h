#pragma once
// The level controller's reach into the services around it: the in-game panel, the toasts and
// its two sounds. Without the UI or the audio (a test of the board alone) Core's null services
// answer: no panel, no sound.
#include <string>

namespace Main::Scripts::Gameplay {

class IGamePanel;

struct GameHooks {
    // The in-game panel; none without a UI service or without the panel.
    static IGamePanel* GamePanel();
    // The tray is full with no merge on its way; slotForSale: a slot can still be bought. The
    // in-game panel picks what to show.
    static void ReportTrayFull(bool slotForSale);
    static void Toast(const std::string& text);
    static void PlayFlowerMerge();
    static void PlayWind();
};

}  // namespace Main::Scripts::Gameplay
