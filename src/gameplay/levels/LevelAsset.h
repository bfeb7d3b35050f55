#pragma once
// The data of a level: its picture, the slices of it each stage paints, and one grid of cells per
// stage, which the stage generator fills with value ids so that the stage can be cleared.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelPrimitives.h"
#include "gameplay/utilities/GameUtility.h"

namespace Main::Scripts::Structures::LevelMap {

using Gameplay::Utilities::Grid2D;
using Gameplay::Utilities::Position;

class StageData {
public:
    enum class CellType : int {
        Empty = 0,
        Coil = 1,
        Wall = 2,
        Tube = 3,
        CoilLocked = 4,
        PinWall = 5,
        PinControl = 6,
        Key = 7,
        Lock = 8,
        CoilPair = 9,
    };
    enum class Direction : int { Up = 0, Right = 1, Down = 2, Left = 3 };

    struct CellData {
        StageData::CellType Type = StageData::CellType::Empty;
        // Flowers: the value id once generated (-2 still to fill, -1 nothing). Tubes: the capacity.
        int Value = -1;
        StageData::Direction Direction = StageData::Direction::Up;
        // Tubes: the queued value ids in push order; the last leaves first.
        std::string String;
        Definitions::FlagItem Flag = Definitions::FlagItem::EMPTY;

        bool operator==(const CellData&) const = default;
    };

    using Grid = Grid2D<CellData*>;

    int Width = 0;
    int Height = 0;
    std::string RandomCoils;
    std::string LockedCoils;
    std::string Tutorial;
    // Width x Height cells; column c of row r at c + Width * r, row 0 the bottom row.
    std::vector<CellData> Data;

    // Resets the generator state of every cell and gives the stage fresh values in threes.
    void RegenerateFlags();

    // Fills every candidate of the grid; `assignValue` gives each fill step's value.
    static void FillMap(Grid& data2D, const std::function<int()>& assignValue);
    // One fill step: the position it filled or pushed a value through.
    static Position FillRandomItem(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                                   std::optional<Position>& tubePreviousFill);
    // Whether some other unfilled candidate can no longer reach the exit row.
    static bool IsAnyUnfilledInescapable(const Grid& data2D, const std::vector<Position>& listToRandom,
                                         Position current);
    // Whether `current` is the outlet of a neighbouring tube; `tube` is its position, else (-1, -1).
    static bool TryGetTubeTarget(const Grid& data2D, Position current, Position& tube);

    // The cell one step from `position` in `direction`; out_of_range for a direction outside 0 to 3.
    static Position Step(Position position, Direction direction, int reach = 1);
    // The cell a pin guards: `reach` cells against its direction (3 for a wall pin, 1 for a control pin).
    static Position PinTarget(Position pin, CellType type, Direction direction);

private:
    // What a whole fill keeps between its steps.
    class FillMemory;
    // One fill step; `entriesLeave` says, and is left saying, whether every unfilled candidate is
    // known to reach the exit row (false: search the grid). Without `memory` every step searches.
    static Position FillStep(const std::vector<Position>& listToRandom, Grid& data2D, int nextValue,
                             std::optional<Position>& tubePreviousFill, bool& entriesLeave, FillMemory* memory);
};

class PictureAsset {
public:
    std::string name;
    // The source image, only while the picture is authored.
    std::shared_ptr<Texture2D> texture;
    int Width = 32;
    int Height = 32;
    // Every entry one of Const::BASE_COLORS; an index into it is a colour id.
    std::vector<Color> Colors;
    // Width x Height palette indices; pixel (x, y) at x + Width * y, y = 0 the bottom row.
    std::vector<std::uint8_t> Data;

    int GetId(int x, int y) const;
    Color GetColor(int x, int y) const;
    std::shared_ptr<Texture2D> ToTexture2D() const;

    // Eight upper-case hex digits: red, green, blue, alpha.
    static std::string ColorToHex(const Color& color);
};

class LevelAsset {
public:
    std::string name;
    // Shared with every clone, never changed once loaded.
    std::shared_ptr<const LevelMap::PictureAsset> PictureAsset;
    // Picture rows owned by each stage in play order: stage 0 the top rows, the last the bottom rows.
    std::shared_ptr<const std::vector<int>> Slices;
    std::vector<StageData> Stages;
    int CoinsReward = 0;
    bool IsHard = false;
    bool HideBoostersUI = false;
    bool DisableRandom = false;

    // A working copy that shares the picture and slices and owns its stages and cells.
    std::shared_ptr<LevelAsset> Clone() const;
    void RegenerateFlagsAllStages();

    // Authoring: the stages as indented JSON, logged and written to `folder`/<name>.json.
    std::string GetJson(const std::filesystem::path& folder) const;
};

}  // namespace Main::Scripts::Structures::LevelMap
