/*
 * Builds a stage's cells and wall tiles from its data and answers questions about the board.
 * Besides the grid of cells it keeps two models: occupancy_, which says what is taken and serves
 * the path search, and model_, a full copy on which a tap's take is worked out before the cells
 * play it. Cells report changes through MarkOccupied and CellChanged, and ReadOccupancy compares
 * all of them afresh. Setup must come before Generate; Clean or Reset ends a stage.
 */
#include "gameplay/board/GridController.h"

#include <cmath>
#include <map>

#include "gameplay/board/BoardHost.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/board/ItemStack.h"
#include "gameplay/levels/ThemeAsset.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"

namespace Main::Scripts::Gameplay {

void GridController::Setup(IBoardHost& host, engine::Transform* parent, const engine::Template* cellPrefab,
                           engine::Tilemap* walls, engine::Tilemap* shadows) {
    host_ = &host;
    m_Transform = engine::RequireWired(this, parent, "cells' parent");
    m_PfbItem = engine::RequireWired(this, cellPrefab, "cell template");
    m_Tilemap = engine::RequireWired(this, walls, "wall tile map");
    m_Shadowmap = engine::RequireWired(this, shadows, "shadow tile map");
}

GridController::Tiles GridController::ThemeTiles() const {
    const auto* theme = host_->Theme();
    if (theme == nullptr) return {};
    return {engine::RenderAssets::LoadTile(theme->tileRule), engine::RenderAssets::LoadTile(theme->shadowRule)};
}

void GridController::LayTile(const Tiles& tiles, int x, int y) {
    const engine::Vector3Int at{x, y, 0};
    m_Tilemap->SetTile(at, tiles.wall);
    m_Shadowmap->SetTile(at, tiles.shadow);
}

void GridController::Generate(const StageData& stage, const engine::Camera& cam, int totalOffset, int& offsetForNext) {
    const float size = cam.OrthographicSize();
    // The lowest row's z follows the camera size: a size of 6.5 gives -3.5, a size of 13 gives -7.
    m_LowestZ = size * -3.5f / 6.5f;
    const int height = stage.Height, width = stage.Width;
    // Short grids are raised: height 3 moves up three rows, 5 two, 7 one, and 8 or more none.
    const int rowOffset = height < 4 ? 3 : height < 6 ? 2 : height < 8 ? 1 : 0;
    // The view's width in cells minus the grid's, rounded up to an even margin.
    const int d = static_cast<int>(2.0f * size * cam.Aspect()) - width;
    // Size 6.5 and aspect 0.5 show 6.5 cells, cut to 6; a width of 5 leaves d = 1, so the margin
    // is 4, two columns on either side. An even margin keeps the halves below whole.
    const int margin = (d & 1) == 0 ? d + 2 : d + 3;

    // The anchor exists once a first stage was built, and it alone tells a later stage from the
    // first. The first stage is centred on x = 0: width 5 starts at -2. Later ones count whole
    // columns from that anchor, so cells and tiles stay on one lattice.
    const bool laterStage = m_OriginalPosition.has_value();
    const int columnShift = laterStage ? totalOffset + margin / 2 : totalOffset;
    const float firstColumnX =
        laterStage ? m_OriginalPosition->x + static_cast<float>(columnShift) : -static_cast<float>(width - 1) / 2.0f;
    const float baseZ = m_LowestZ + static_cast<float>(rowOffset);

    // Checked before the old grid is replaced. Data is read row by row from row 0, and surplus
    // entries are ignored.
    if (stage.Data.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::out_of_range("The stage has fewer cells than its grid");
    gridMap_ = GridMap(height, width, nullptr);
    occupancy_ = BoardModel(height, width);
    DropModel();
    const Tiles tiles = ThemeTiles();
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const engine::Vector3 at{firstColumnX + static_cast<float>(c), 0.0f, baseZ + static_cast<float>(r)};
            auto* cell = BoardRuntime::Spawn<GridItem>(m_PfbItem, m_Transform, at);
            if (cell == nullptr) throw engine::InvalidOperationException("The cell template has no GridItem");
            cell->SetHost(*host_)->SetCoordinate({r, c});
            const auto type = stage.Data[static_cast<size_t>(c + width * r)].Type;
            cell->SetType(type);
            // The cell enters the grid after SetType, so what SetType reported to MarkOccupied was
            // ignored; a wall counts as taken from the next ReadOccupancy.
            gridMap_(r, c) = cell;
            if (type == StageData::CellType::Wall) LayTile(tiles, columnShift + c, r + rowOffset);
        }
    }

    totalWidth_ = width + margin;
    // The first stage has no left margin in its offset, as its columns start at 0. With width 5
    // and margin 4 it hands on 7; an equal second stage then shifts by 7 + 2 = 9, and its left
    // margin starts at column 7, right after the first one's last, 6.
    offsetForNext = laterStage ? width + margin : width + margin / 2;

    // The band's margin: below the grid and on both sides, up to the top row; the exit stays open.
    const int firstRow = -static_cast<int>(size - std::fabs(m_LowestZ)) - 1 - rowOffset;
    // With size 6.5 and no row offset firstRow is -4. A row offset of 3 makes it -7, which
    // LayTile's offset brings back to tile row -4, so the lowest tile row does not depend on the
    // grid's height.
    for (int r = firstRow; r <= height - 1; ++r)
        for (int c = -margin / 2; c <= width + margin / 2 - 1; ++c)
            if (r < 0 || c < 0 || c >= width) LayTile(tiles, columnShift + c, r + rowOffset);

    // Set by the first stage and kept until Reset. Its z leaves out the row offset, because the
    // tile rows already carry it.
    if (!m_OriginalPosition) m_OriginalPosition = engine::Vector3{firstColumnX, 0.0f, m_LowestZ};
    // Unshifted columns mean the tile maps themselves must meet the cells: both move to the
    // anchor's x and z and keep their own heights. Later stages leave them, or the earlier bands
    // would move.
    if (columnShift == 0) {
        engine::Transform* wallMap = m_Tilemap->transform();
        wallMap->SetPosition({m_OriginalPosition->x, wallMap->Position().y, m_OriginalPosition->z});
        engine::Transform* shadowMap = m_Shadowmap->transform();
        shadowMap->SetPosition({wallMap->Position().x, shadowMap->Position().y, wallMap->Position().z});
    }
}

std::vector<GridItem*> GridController::GetLockedNeighbors(int row, int col) const {
    std::vector<GridItem*> locked;
    for (size_t k = 0; k < 4; ++k) {
        const int r = row + Utilities::GameUtility::Offset::Row[k];
        const int c = col + Utilities::GameUtility::Offset::Column[k];
        if (!gridMap_.Contains(r, c)) continue;
        GridItem* cell = gridMap_(r, c);
        if (cell == nullptr || cell->cellType() != StageData::CellType::CoilLocked) continue;
        auto* flower = cell->itemListener();
        // The cell type alone does not settle it; the flower itself must still be locked.
        if (flower == nullptr || flower->handler() == nullptr || !flower->handler()->IsLocked()) continue;
        locked.push_back(cell);
    }
    return locked;
}

bool GridController::HasWayOut(Utilities::Position coordinate) const {
    return occupancy_.HasWayOut(occupancy_.Index(coordinate.row, coordinate.column));
}

void GridController::ReadOccupancy() {
    if (occupancy_.Rows() != gridMap_.Rows() || occupancy_.Columns() != gridMap_.Columns())
        occupancy_ = BoardModel(gridMap_.Rows(), gridMap_.Columns());
    for (int r = 0; r < gridMap_.Rows(); ++r)
        for (int c = 0; c < gridMap_.Columns(); ++c) {
            const GridItem* cell = gridMap_(r, c);
            const int at = occupancy_.Index(r, c);
            // A missing cell counts as taken, so no path leads through it.
            const bool held = cell == nullptr || cell->IsOccupied();
            // Every change a cell makes reaches MarkOccupied: one found here came behind its back.
            if (occupancy_.IsHeld(at) != held) {
                occupancy_.SetHeld(at, held);
                DropModel();
            }
        }
}

void GridController::MarkOccupied(const GridItem* cell, bool occupied) {
    const auto at = cell->GetCoordinate();
    // A cell left from an earlier stage can have the same coordinate as a current one, so the slot
    // must hold this very cell.
    if (!gridMap_.Contains(at) || gridMap_[at] != cell || occupancy_.IndexIfInside(at.row, at.column) < 0) return;
    const int index = occupancy_.Index(at.row, at.column);
    occupancy_.SetHeld(index, occupied);
    // This corrects just the taken flag of the kept model; changed flowers, tubes or pins go
    // through CellChanged.
    if (modelKept_ && index < model_.Size()) model_.SetHeld(index, occupied);
}

BoardModel GridController::ReadModel() const {
    BoardModel board(gridMap_.Rows(), gridMap_.Columns());
    auto indexOf = [&](const GridItem* cell) {
        return board.Index(cell->GetCoordinate().row, cell->GetCoordinate().column);
    };
    // Tubes are gathered in a pass of their own, because an outlet may come before its tube in
    // cell order. The shared ItemStack pointer is what pairs the two.
    std::map<const ItemStack*, int> tubes;
    for (GridItem* cell : gridMap_.Cells())
        if (cell != nullptr && cell->cellType() == StageData::CellType::Tube && cell->itemStackListener() != nullptr)
            tubes[cell->itemStackListener()->handler()] = indexOf(cell);
    for (GridItem* cell : gridMap_.Cells()) {
        if (cell == nullptr) continue;
        const int at = indexOf(cell);
        board.SetType(at, cell->cellType());
        // What the cell's own search counts as taken: a flower, a decided state, pins tied to it.
        board.SetHeld(at, cell->IsOccupied());
        if (auto* listener = cell->itemListener())
            if (const Item* flower = listener->handler()) board.SetFlower(at, flower->value(), flower->IsLocked());
        if (const auto& pins = cell->pinListeners())
            for (const auto& pin : *pins)
                if (GridItem* own = pin ? pin->gridItem() : nullptr) board.TiePin(at, indexOf(own));
        auto* stack = cell->itemStackListener();
        // From here the cell is an outlet: it has a stack but is not the tube's own cell.
        if (stack == nullptr || cell->cellType() == StageData::CellType::Tube) continue;
        const auto tube = tubes.find(stack->handler());
        if (tube == tubes.end()) continue;
        std::vector<int> queue;
        stack->handler()->QueryStack([&queue](const FlowerEntry& entry) { queue.push_back(entry.value); });
        board.SetTube(tube->second, at, std::move(queue));
    }
    return board;
}

const BoardModel& GridController::KeptModel() {
    if (!modelKept_ || model_.Rows() != gridMap_.Rows() || model_.Columns() != gridMap_.Columns()) {
        model_ = ReadModel();
        modelKept_ = true;
    }
    return model_;
}

BoardModel::Taken GridController::ForeseeTake(Utilities::Position coordinate) {
    if (!gridMap_.Contains(coordinate)) return {};
    // Take changes the kept model, so the caller must either play the answer on the cells or let
    // the model be dropped. Without a flower the model stays as it was.
    KeptModel();
    const int at = model_.Index(coordinate.row, coordinate.column);
    return model_.HasFlower(at) ? model_.Take(at) : BoardModel::Taken{};
}

GridController::TakePlay::TakePlay(GridController* grid) : grid_(grid) {
    // While the count is above zero, CellChanged leaves the kept model alone.
    if (grid_ != nullptr) ++grid_->playing_;
}

GridController::TakePlay::~TakePlay() {
    if (grid_ == nullptr) return;
    --grid_->playing_;
    // Without Played(), the model has taken a flower that the board may still hold; this also
    // covers leaving by an exception.
    if (!played_) grid_->DropModel();
}

void GridController::Clean() {
    // Cells are reset while the grid still holds them, and the model is dropped last, whatever
    // their reports did to it.
    for (GridItem* cell : gridMap_.Cells())
        if (cell != nullptr) cell->Reset();
    gridMap_ = GridMap();
    occupancy_ = BoardModel(0, 0);
    DropModel();
}

void GridController::Reset() {
    // Without the anchor the next Generate treats its stage as a first one and places the tile
    // maps again.
    m_OriginalPosition.reset();
    m_Tilemap->ClearAllTiles();
    m_Shadowmap->ClearAllTiles();
    Clean();
}

}  // namespace Main::Scripts::Gameplay
