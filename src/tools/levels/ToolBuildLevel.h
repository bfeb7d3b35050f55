#pragma once
// The level builder's scene components: the builder, a level controller with the level being laid
// out and a text dump of a stage grid, and the view of one builder cell.
#include <memory>
#include <string>
#include <vector>

#include "gameplay/controller/GameController.h"
#include "gameplay/levels/LevelAsset.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Main::Scripts::Gameplay::Tools {

class ToolGridItem;

class ToolBuildLevel : public GameController {
public:
    using CellData = Structures::LevelMap::StageData::CellData;
    using Grid = Structures::LevelMap::StageData::Grid;

    struct GridSize {
        int width = 0;
        int height = 0;
    };

    std::shared_ptr<LevelAsset> m_ToolLevelAsset;
    int m_ToolStageIndex = 0;
    engine::Transform* m_PreviewLevel = nullptr;
    ToolGridItem* m_ToolItem = nullptr;
    std::string path;
    std::string levelName;
    std::vector<GridSize> stages;
    std::vector<ToolGridItem*> m_BuildingGrid;

    const std::shared_ptr<LevelAsset>& toolLevelAsset() const { return m_ToolLevelAsset; }
    int stageIndex() const { return m_ToolStageIndex; }
    int MAX_STAGE_INDEX() const {
        return m_ToolLevelAsset ? static_cast<int>(m_ToolLevelAsset->Stages.size()) - 1 : -1;
    }

    // The main camera looks down at the grid from (0, 10, -2.5).
    void Awake() override;

    // One character a cell and "," after each, the exit row (the highest) first; logged, and returned.
    static std::string LogData2D(const Grid& data);
    // The character of a cell type: "0" empty, "1" flower, "x" wall, "T" tube, "?" locked, "~" others.
    static char CellChar(Structures::LevelMap::StageData::CellType type);
};

class ToolGridItem : public engine::Behaviour {
public:
    using CellType = Structures::LevelMap::StageData::CellType;
    using Direction = Structures::LevelMap::StageData::Direction;

    engine::SpriteRenderer* m_Renderer = nullptr;
    engine::Text* m_Label = nullptr;
    std::shared_ptr<engine::Sprite> m_SpriteWall, m_SpriteTile, m_SpriteTube, m_SpritePinControl, m_SpritePinWall;

    engine::SpriteRenderer* Renderer() const { return m_Renderer; }
    engine::Text* Label() const { return m_Label; }
    CellType type() const { return m_Type; }
    int value() const { return m_Value; }
    Direction direction() const { return m_Direction; }

    // A type outside 0 to 9 is an ArgumentOutOfRangeException naming "cellType".
    ToolGridItem& SetType(CellType cellType);
    // Tubes and pins only: the item turns about y by the direction, its label stays upright.
    ToolGridItem& SetDirection(Direction direction);
    // Tubes only: the quantity, shown on the label.
    ToolGridItem& SetValue(int quantity);

private:
    void ShowLabel(bool shown, const char* text, float opacity);

    CellType m_Type = CellType::Empty;
    int m_Value = 0;
    Direction m_Direction = Direction::Up;
};

}  // namespace Main::Scripts::Gameplay::Tools
