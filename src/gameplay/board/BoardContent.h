#pragma once
// The board's authored content: the templates of the cell, the flower, the tube, the two pins,
// the pot and the dummy pot, and the game scene's board objects (grid, piece spawner, picture
// painter) wired to them.
#include "platform/core/Object.h"

namespace Kestro::Picture {
class PicturePainter;
}

namespace Main::Scripts::Gameplay {

class GridController;
class IBoardHost;
class ItemController;

struct BoardContent {
    static constexpr const char* GridItemPath = "Gameplay/GridItem";
    static constexpr const char* ItemPath = "Gameplay/Item";
    static constexpr const char* ItemStackPath = "Gameplay/ItemStack";
    static constexpr const char* PinWallPath = "Gameplay/PinWall";
    static constexpr const char* PinControlPath = "Gameplay/PinControl";
    static constexpr const char* ItemCollectedPath = "Gameplay/ItemCollected";
    static constexpr const char* DummyPotPath = "Gameplay/DummyPot";

    // Clip lengths of the authored animator states.
    static constexpr float PetalPoseLength = 0.25f;
    static constexpr float TubeSpawningLength = 0.5f;
    static constexpr float DissipationLength = 0.35f;
    static constexpr float PotClipLength = 0.5f;

    static void RegisterTemplates();

    // Scene objects under parent: "Grid" with its cells' holder and the wall and shadow maps;
    // "Pieces"; "PicturePainter", lying flat, with the picture sprite it paints on. The grid and
    // the painter serve the host.
    static GridController* BuildGridController(engine::GameObject* parent, IBoardHost& host);
    static ItemController* BuildItemController(engine::GameObject* parent);
    static Kestro::Picture::PicturePainter* BuildPicturePainter(engine::GameObject* parent, IBoardHost& host);
};

}  // namespace Main::Scripts::Gameplay
