#pragma once
// Builds the cells and tiles of a stage. Every later stage of a level lies in a band of its own
// to the right of the previous one, so the finished stage stays in view while the camera slides.
#include <memory>
#include <optional>
#include <utility>

#include "gameplay/board/BoardTypes.h"
#include "gameplay/levels/LevelAsset.h"
#include "gameplay/model/BoardModel.h"
#include "platform/render/Tilemap.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Camera.h"

namespace Main::Scripts::Gameplay {

class IBoardHost;

class GridController : public engine::Behaviour {
public:
    using StageData = Structures::LevelMap::StageData;

    static constexpr float ITEM_SIZE = 1.0f;

    // Scene wiring, all required: the level controller it builds for, the cells' parent, the
    // cell template and the wall and shadow tile maps.
    void Setup(IBoardHost& host, engine::Transform* parent, const engine::Template* cellPrefab, engine::Tilemap* walls,
               engine::Tilemap* shadows);
    engine::Tilemap* Tilemap() const { return m_Tilemap; }
    engine::Tilemap* Shadowmap() const { return m_Shadowmap; }

    // Builds the stage's cells and tiles; offsetForNext is what the level controller adds to its
    // running column offset.
    void Generate(const StageData& stage, const engine::Camera& cam, int totalOffset, int& offsetForNext);
    // The cell template and how many cells Generate spawns for the stage.
    std::pair<const engine::Template*, int> CopiesFor(const StageData& stage) const {
        return {m_PfbItem, stage.Width * stage.Height};
    }
    GridItem* GetItem(int row, int col) const { return gridMap_(row, col); }
    // The cells next to (row, col), in path-search order, that hold a flower still locked.
    std::vector<GridItem*> GetLockedNeighbors(int row, int col) const;
    // The board as it stands, as the board model: flowers and their locks, tubes and their queues,
    // pins by their cells, and every cell the game now counts as taken held. Empty without a stage.
    BoardModel ReadModel() const;
    // The board model the grid keeps across taps: each tap's take is played on it, and it is read
    // afresh from the board (ReadModel) only after some other change dropped it.
    const BoardModel& KeptModel();
    // What taking the flower on `coordinate` changes, as the kept model answers; the model takes
    // it at once and the tap plays the answer (a TakePlay around the play). Nothing when the grid
    // holds no flower there.
    BoardModel::Taken ForeseeTake(Utilities::Position coordinate);
    // The board changed in a way the kept model did not take: it is read again at the next tap.
    void DropModel() { modelKept_ = false; }
    // A cell changed its flower, tube or pins: the kept model goes unless a foreseen take is
    // being played, whose changes the model has already made.
    void CellChanged() {
        if (playing_ == 0) modelKept_ = false;
    }
    // While alive, the tap plays the take the model foresaw; unless Played() is said (the take
    // went through), the kept model is dropped at its end.
    class TakePlay {
    public:
        explicit TakePlay(GridController* grid);
        ~TakePlay();
        TakePlay(const TakePlay&) = delete;
        TakePlay& operator=(const TakePlay&) = delete;
        void Played() { played_ = true; }

    private:
        GridController* grid_;
        bool played_ = false;
    };
    // The cells' answer to whether a path leads from `coordinate` to the exit row, asked of a board
    // model that holds every cell the cells count as taken (GridItem::IsOccupied).
    bool HasWayOut(Utilities::Position coordinate) const;
    // Every cell's taken or free afresh; the state-changed event and a pending timer's end start
    // with it, so a flower the pool took back behind its cell's back is not counted.
    void ReadOccupancy();
    // One cell of this stage's grid says whether it is taken now (others are ignored).
    void MarkOccupied(const GridItem* cell, bool occupied);
    // Between stages: every cell reset and the grid forgotten; cells and tiles stay.
    void Clean();
    // For a replay or the next level: also the tiles and the first stage's anchor go.
    void Reset();

    const GridMap& gridMap() const { return gridMap_; }
    int TotalWidth() const { return totalWidth_; }
    float LowestZ() const { return m_LowestZ; }
    const std::optional<engine::Vector3>& OriginalPosition() const { return m_OriginalPosition; }

private:
    // The theme's wall and shadow tiles, looked up once per stage.
    struct Tiles {
        std::shared_ptr<const engine::Tile> wall, shadow;
    };
    Tiles ThemeTiles() const;
    void LayTile(const Tiles& tiles, int x, int y);

    IBoardHost* host_ = nullptr;
    engine::Transform* m_Transform = nullptr;
    const engine::Template* m_PfbItem = nullptr;
    engine::Tilemap* m_Tilemap = nullptr;
    engine::Tilemap* m_Shadowmap = nullptr;
    GridMap gridMap_;
    BoardModel occupancy_{0, 0};
    BoardModel model_{0, 0};
    bool modelKept_ = false;
    int playing_ = 0;
    float m_LowestZ = 0.0f;
    std::optional<engine::Vector3> m_OriginalPosition;
    int totalWidth_ = 0;
};

}  // namespace Main::Scripts::Gameplay
