#pragma once
// What the level controller and the magnet ask of the in-game panel, which lives in the UI
// layer; the controller finds the panel with Core::UI().Get<IGamePanel>().
namespace Main::Scripts::Gameplay {

class IGamePanel {
public:
    virtual ~IGamePanel() = default;
    // Shows the current stage's tutorial text; false (box hidden) when the stage has none.
    virtual bool ShowTutorial() = 0;
    virtual void ShowWarningHardLevel() = 0;
    virtual void HideFrameDifficult() = 0;
    // Out of the way (and taking no input) while the air blower works, then back.
    virtual void FadeOut() = 0;
    virtual void FadeIn() = 0;
    // The tray is full and no merge is on its way; slotForSale: the tray has fewer than the most
    // slots, so one more can still be bought.
    virtual void OnTrayFull(bool slotForSale) = 0;
};

}  // namespace Main::Scripts::Gameplay
