/*
 * Turns a stage's flat cell list into pieces standing on the grid and answers colour questions
 * about that stage. InitializeMatchingColors has to run first: Generate and the lookups index its
 * per-stage maps by stage number and throw when that stage is absent. Generate resolves a flower's
 * value through the map, whereas flowers spawned later arrive as entries that already carry their
 * colour. Cells are linked to their pieces here, and a tube or pin is linked to a second cell as
 * well, so the whole grid must exist beforehand.
 */
#include "gameplay/board/ItemController.h"

#include <string>

#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/GridController.h"
#include "gameplay/board/GridItem.h"
#include "gameplay/board/Item.h"
#include "gameplay/board/ItemPin.h"
#include "gameplay/board/ItemStack.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"

namespace Main::Scripts::Gameplay {

using CellType = ItemController::StageData::CellType;
using Direction = ItemController::StageData::Direction;

void ItemController::Setup(engine::Transform* parent, const Prefabs& prefabs) {
    m_Transform = parent;
    prefabs_ = prefabs;
}

// At zero yaw a tube faces Left while a pin faces Up, so the two tables are not interchangeable:
// for the same direction a tube's yaw is a quarter turn ahead. Right, for example, is 180 here and
// 90 in PinYaw, and Left is 0 here and 270 there.
float ItemController::TubeYaw(Direction direction) {
    switch (direction) {
        case Direction::Up: return 90.0f;
        case Direction::Right: return 180.0f;
        case Direction::Down: return 270.0f;
        case Direction::Left: return 0.0f;
    }
    throw engine::ArgumentOutOfRangeException("direction", "Not a direction");
}

float ItemController::PinYaw(Direction direction) {
    switch (direction) {
        case Direction::Up: return 0.0f;
        case Direction::Right: return 90.0f;
        case Direction::Down: return 180.0f;
        case Direction::Left: return 270.0f;
    }
    throw engine::ArgumentOutOfRangeException("direction", "Not a direction");
}

// Rebuilds both per-stage lists from scratch, so a second level does not add to the first. A level
// without slices leaves both empty, and later lookups by stage then throw.
void ItemController::InitializeMatchingColors(const LevelAsset& levelAsset) {
    const size_t stages = levelAsset.Slices ? levelAsset.Slices->size() : 0;
    arrayMatchingColors_.clear();
    for (size_t s = 0; s < stages; ++s)
        arrayMatchingColors_.push_back(StageColoring::CreateMatchingColorTuples(levelAsset, static_cast<int>(s)));
    const int colors = levelAsset.PictureAsset ? static_cast<int>(levelAsset.PictureAsset->Colors.size()) : 0;
    m_ColorCountPerStages.clear();
    for (const auto& map : arrayMatchingColors_) {
        ColorCounts counts;
        // Each picture colour gets an entry even if the stage lacks it, so a reader finds 0
        // instead of a missing key.
        for (int j = 0; j < colors; ++j) counts.Set(j, 0);
        // Each value in the map adds six to its colour: three values sharing colour 2 give 18. A
        // colour id beyond the picture's palette has no entry and is skipped.
        for (const auto& [value, match] : map)
            if (int* count = counts.Find(match.colorId)) *count += 6;
        m_ColorCountPerStages.push_back(std::move(counts));
    }
}

// Shared by the two spawns that follow stage setup. The flower always starts unlocked and takes
// its colour from the entry without a map lookup. It knows its cell's coordinate on return, but
// the cell does not know the flower until the caller passes it to SetItem.
Item* ItemController::SpawnFlower(GridItem* cell, const FlowerEntry& entry, engine::Transform* parent) {
    auto* flower = BoardRuntime::Spawn<Item>(prefabs_.item, parent, cell->GetPosition());
    if (flower == nullptr) throw engine::InvalidOperationException("The flower template has no Item");
    flower->SetLock(false);
    flower->SetColor(entry.colorId, entry.color);
    flower->SetValue(entry.value);
    flower->SetCoordinate(cell->GetCoordinate());
    return flower;
}

void ItemController::Generate(int indexStage, const StageData& stage, GridController& gridCtrl) {
    const auto& colors = arrayMatchingColors_.at(static_cast<size_t>(indexStage));
    for (size_t i = 0; i < stage.Data.size(); ++i) {
        // Cells are stored row by row: with a width of 5, index 7 gives row 1, column 2.
        const int row = static_cast<int>(i) / stage.Width;
        const int column = static_cast<int>(i) % stage.Width;
        GridItem* cell = gridCtrl.GetItem(row, column);
        const auto& data = stage.Data[i];
        switch (data.Type) {
            case CellType::Coil:
            case CellType::CoilLocked: {
                const MatchingColor* match = colors.Find(data.Value);
                // Checked before spawning, so a value without a colour leaves no half-configured
                // flower behind.
                if (match == nullptr)
                    throw std::out_of_range("The flower's value " + std::to_string(data.Value) +
                                            " has no colour in the stage");
                auto* flower = BoardRuntime::Spawn<Item>(prefabs_.item, m_Transform, cell->GetPosition());
                if (flower == nullptr) throw engine::InvalidOperationException("The flower template has no Item");
                flower->SetLock(data.Type == CellType::CoilLocked);
                flower->SetColor(match->colorId, match->color);
                flower->SetValue(data.Value);
                flower->SetCoordinate({row, column});
                cell->SetItem(flower);
                break;
            }
            case CellType::Tube: {
                // The tube's own cell is closed to flowers; those it holds come out in the
                // neighbouring cell.
                cell->SetDefaultOccupied(true);
                const float yaw = TubeYaw(data.Direction);
                auto* tube = BoardRuntime::Spawn<ItemStack>(prefabs_.itemStack, m_Transform, cell->GetPosition(),
                                                            engine::Quaternion::Euler(0.0f, yaw, 0.0f));
                if (tube == nullptr) throw engine::InvalidOperationException("The tube template has no ItemStack");
                tube->SetDirection(data.Direction);
                tube->SetColors(Utilities::GameUtility::ToListIDs(data.String), colors);
                cell->SetItemStack(tube, false);
                // The flag tells the two links apart: false for the cell the tube stands on, true
                // for the outlet it feeds. The outlet can have a higher index than the tube, so it
                // may not have been visited by this loop yet.
                const auto outlet = StageData::Step({row, column}, data.Direction);
                gridCtrl.GetItem(outlet.row, outlet.column)->SetItemStack(tube, true);
                break;
            }
            case CellType::PinWall:
            case CellType::PinControl: {
                const bool valid = static_cast<int>(data.Direction) >= 0 && static_cast<int>(data.Direction) <= 3;
                const float yaw = valid ? PinYaw(data.Direction) : 0.0f;
                const engine::Template* prefab =
                    data.Type == CellType::PinWall ? prefabs_.pinWall : prefabs_.pinControl;
                auto* pin = BoardRuntime::Spawn<ItemPin>(prefab, m_Transform, cell->GetPosition(),
                                                         engine::Quaternion::Euler(0.0f, yaw, 0.0f));
                if (pin == nullptr) throw engine::InvalidOperationException("The pin template has no ItemPin");
                // The pin remembers the cell it stands on, not the one it guards, because Release
                // reopens that cell. Both cells hold the pin, so it can be reached from the
                // guarded side too.
                pin->setGridItem(cell);
                cell->SetDefaultOccupied(true);
                cell->SetPin(pin);
                // Stops before PinTarget is asked for a cell with an unusable direction. By now
                // the pin is already spawned at yaw 0 and linked to its own cell.
                if (!valid) throw engine::ArgumentOutOfRangeException("direction", "Not a direction");
                const auto guarded = StageData::PinTarget({row, column}, data.Type, data.Direction);
                gridCtrl.GetItem(guarded.row, guarded.column)->SetPin(pin);
                break;
            }
            default: break;
        }
    }
}

// Must stay in step with the switch in Generate: a type that spawns something there needs its
// count here. Twelve open and three locked flowers with one tube give 15, 1, 0 and 0, so a
// template can be listed with zero copies. Flowers waiting inside a tube are left out, since
// Generate spawns only the tube itself.
std::vector<std::pair<const engine::Template*, int>> ItemController::CopiesFor(const StageData& stage) const {
    int flowers = 0, tubes = 0, pinWalls = 0, pinControls = 0;
    for (const auto& data : stage.Data) {
        switch (data.Type) {
            case CellType::Coil:
            case CellType::CoilLocked: ++flowers; break;
            case CellType::Tube: ++tubes; break;
            case CellType::PinWall: ++pinWalls; break;
            case CellType::PinControl: ++pinControls; break;
            default: break;
        }
    }
    return {{prefabs_.item, flowers},
            {prefabs_.itemStack, tubes},
            {prefabs_.pinWall, pinWalls},
            {prefabs_.pinControl, pinControls}};
}

// Brings a flower out with an appearance along the given direction, and delays the cell's
// availability before the flower is put in.
void ItemController::GenerateNextItem(GridItem* gridItem, const FlowerEntry& colorDatum, Direction direction) {
    gridItem->DelayAvailable(GridItem::PendingDuration);
    Item* flower = SpawnFlower(gridItem, colorDatum, transform());
    flower->DelayAppear(direction, Item::AppearDuration);
    gridItem->SetItem(flower);
}

// The immediate counterpart of GenerateNextItem: no appearance and no delay on the cell.
void ItemController::GenerateItem(GridItem* gridItem, const FlowerEntry& colorDatum) {
    Item* flower = SpawnFlower(gridItem, colorDatum, transform());
    gridItem->SetItem(flower);
}

// The reference points into the stored list, so it must not be kept across another
// InitializeMatchingColors.
const ItemController::ColorCounts& ItemController::GetColorCountPerStage(int indexStage) const {
    return m_ColorCountPerStages.at(static_cast<size_t>(indexStage));
}

MatchingColor ItemController::GetColorByValue(int indexStage, int value) const {
    const MatchingColor* match = arrayMatchingColors_.at(static_cast<size_t>(indexStage)).Find(value);
    if (match == nullptr) throw std::out_of_range("The value " + std::to_string(value) + " has no colour");
    return *match;
}

// Counts values, not sub-groups: for a picture colour the initial total in GetColorCountPerStage
// is six times this number.
int ItemController::CountItemTupleByColor(int indexStage, int colorId) const {
    int count = 0;
    for (const auto& [value, match] : arrayMatchingColors_.at(static_cast<size_t>(indexStage)))
        if (match.colorId == colorId) ++count;
    return count;
}

}  // namespace Main::Scripts::Gameplay
