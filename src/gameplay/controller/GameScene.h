#pragma once
// The game scene's content: the templates of the tray slot and the air blower (beside the board's
// own), and the scene objects the level controller is wired to.
//
// Layout, seen from the camera above the board (screen up is world +Z): the picture at the top,
// the board in the middle, the tray of slots at the bottom. The camera, the slots and the picture
// lie under the view, which slides sideways from stage to stage.
class GameController;

namespace Main::Scripts::Gameplay {

struct GameScene {
    static constexpr const char* CollectSlotPath = "Gameplay/CollectSlot";
    static constexpr const char* AirBlowerPath = "Gameplay/AirBlower";

    static constexpr float CameraHeight = 20.0f;
    static constexpr float SlotSpacing = 1.2f;
    static constexpr float TrayZ = -8.2f;
    // Low enough that the picture, slid up stage by stage, still shows whole under the top of a
    // 9:16 screen at a level's end; high enough that its first stage clears the tallest board.
    static constexpr float PictureZ = 3.8f;
    // Clip lengths of the blower's animator states.
    static constexpr float BlowerAppearLength = 0.5f;
    static constexpr float BlowerBlowLength = 1.0f;

    // The board's templates and these two.
    static void RegisterTemplates();
    // Builds the scene's objects in the active scene and wires the controller to them.
    static GameController* Build();
};

}  // namespace Main::Scripts::Gameplay
