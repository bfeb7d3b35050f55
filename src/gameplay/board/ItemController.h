#pragma once
// Spawns the pieces of a stage onto the cells, gives each flower its colour through the stage's
// value-to-colour map, counts the picture sub-groups of each colour, and spawns the flowers that
// tubes bring out and that undo puts back.
#include <utility>
#include <vector>

#include "gameplay/board/BoardTypes.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/levels/StageColoring.h"
#include "platform/core/OrderedMap.h"
#include "platform/scene/Resources.h"

namespace Main::Scripts::Gameplay {

class GridController;
class GridItem;

class ItemController : public engine::Behaviour {
public:
    using StageData = Structures::LevelMap::StageData;
    using LevelAsset = Structures::LevelMap::LevelAsset;
    using ColorCounts = engine::OrderedMap<int, int>;

    struct Prefabs {
        const engine::Template* item = nullptr;
        const engine::Template* itemStack = nullptr;
        const engine::Template* pinControl = nullptr;
        const engine::Template* pinWall = nullptr;
    };
    // Scene wiring: the pieces' parent and templates.
    void Setup(engine::Transform* parent, const Prefabs& prefabs);

    // Yaw of a tube and of a pin facing a direction; a direction outside 0 to 3 is an
    // ArgumentOutOfRangeException naming "direction".
    static float TubeYaw(StageData::Direction direction);
    static float PinYaw(StageData::Direction direction);

    // Once per level: every stage's colour map and sub-group counts.
    void InitializeMatchingColors(const LevelAsset& levelAsset);
    void Generate(int indexStage, const StageData& stage, GridController& gridCtrl);
    // How many copies of each template Generate spawns for the stage (flowers, tubes, pins).
    std::vector<std::pair<const engine::Template*, int>> CopiesFor(const StageData& stage) const;
    void GenerateNextItem(GridItem* gridItem, const FlowerEntry& colorDatum, StageData::Direction direction);
    void GenerateItem(GridItem* gridItem, const FlowerEntry& colorDatum);

    const ColorCounts& GetColorCountPerStage(int indexStage) const;
    MatchingColor GetColorByValue(int indexStage, int value) const;
    int CountItemTupleByColor(int indexStage, int colorId) const;

    const std::vector<MatchingColorMap>& arrayMatchingColors() const { return arrayMatchingColors_; }
    void setArrayMatchingColors(std::vector<MatchingColorMap> maps) { arrayMatchingColors_ = std::move(maps); }

private:
    class Item* SpawnFlower(GridItem* cell, const FlowerEntry& entry, engine::Transform* parent);

    engine::Transform* m_Transform = nullptr;
    Prefabs prefabs_;
    std::vector<MatchingColorMap> arrayMatchingColors_;
    std::vector<ColorCounts> m_ColorCountPerStages;
};

}  // namespace Main::Scripts::Gameplay
