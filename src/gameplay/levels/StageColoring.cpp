/*
 * Pairs a stage's value ids with the colours of its picture slice, and mixes value ids between
 * coils and tubes as the difficulty table asks. The shuffle copies the values into one flat list,
 * swaps entries there and writes them back in the same cell order. Cells, their types and tube
 * lengths therefore stay put, and each id keeps its number of occurrences. Random choices come
 * from LevelRandom, so adding, removing or reordering draws changes the result for a given random
 * sequence.
 */
#include "gameplay/levels/StageColoring.h"

#include <algorithm>
#include <cstdint>

#include "gameplay/levels/LevelRandom.h"
#include "gameplay/utilities/GameUtility.h"
#include "platform/loop/Console.h"

using Main::Scripts::Gameplay::Utilities::GameUtility;
using Main::Scripts::Gameplay::Utilities::LevelRandom;
using CellType = Main::Scripts::Structures::LevelMap::StageData::CellType;
using ShuffleType = Game::Structures::HandleDifficult::ShuffleInformation::ShuffleType;

// Colours are listed in the order they first appear in the slice and dealt out in turn to the
// shuffled value ids. With colours 4 and 7 and ids shuffled to 2, 0, 1, id 2 gets 4, id 0 gets 7
// and id 1 gets 4 again. The level's slices and picture must already be set, as both are
// dereferenced unchecked.
MatchingColorMap StageColoring::CreateMatchingColorTuples(const LevelAsset& level, int indexStage) {
    const auto [from, to] = GameUtility::GetIndexInPicture(*level.Slices, indexStage);
    const auto& picture = *level.PictureAsset;
    std::vector<int> colorIds;
    for (int i = from; i < to; ++i) {
        const int id = picture.Data.at(static_cast<size_t>(i));
        if (std::find(colorIds.begin(), colorIds.end(), id) == colorIds.end()) colorIds.push_back(id);
    }
    std::vector<int> valueIds;
    auto take = [&](int id) {
        if (std::find(valueIds.begin(), valueIds.end(), id) == valueIds.end()) valueIds.push_back(id);
    };
    for (const auto& cell : level.Stages.at(static_cast<size_t>(indexStage)).Data) {
        // A cell with a list counts by its list alone and its Value is ignored; a negative Value
        // without a list adds no id.
        if (!cell.String.empty()) {
            for (int id : GameUtility::ToListIDs(cell.String)) take(id);
        } else if (cell.Value >= 0) {
            take(cell.Value);
        }
    }
    // Shuffling the ids, not the colours, makes the pairing random while the earliest colours are
    // still the ones used when ids are fewer than colours.
    LevelRandom::Shuffle(valueIds);
    MatchingColorMap map;
    // Without this return the modulo below would divide by zero.
    if (colorIds.empty()) return map;
    for (size_t i = 0; i < valueIds.size(); ++i) {
        const int colorId = colorIds[i % colorIds.size()];
        map.Set(valueIds[i], MatchingColor{colorId, picture.Colors.at(static_cast<size_t>(colorId))});
    }
    return map;
}

// Picks one of the two whole numbers around r, so that the average comes near r. For r = 1.2 the
// draw lies between 1 and 2: below 1.2 it gives 2 swaps, otherwise 1. A ratio above 3 gives none.
int StageColoring::DrawSwapCount(float r) {
    if (r <= 1) return LevelRandom::Range(0.0f, 1.0f, 2, true) < r ? 1 : 0;
    if (r <= 2) return LevelRandom::Range(1.0f, 2.0f, 2, true) < r ? 2 : 1;
    if (r <= 3) return LevelRandom::Range(2.0f, 3.0f, 2, true) < r ? 3 : 2;
    return 0;
}

std::string StageColoring::LogData2D(const StageData::Grid& grid) {
    std::string text;
    // Rows run from last to first, so row 0 is the bottom line of the printed picture. Each grid
    // pointer is dereferenced, so the grid must be fully filled.
    for (int r = grid.Rows() - 1; r >= 0; --r) {
        for (int c = 0; c < grid.Columns(); ++c) {
            const auto& cell = *grid(r, c);
            const std::string value = std::to_string(cell.Value);
            switch (cell.Type) {
                case CellType::Empty: text += "\u25CB"; break;
                case CellType::Wall:
                case CellType::PinWall:
                case CellType::PinControl: text += "\u25CF"; break;
                case CellType::Tube:
                    text += "<color=yellow>" + std::string(cell.Value < 10 ? " " : "") + value + "</color>";
                    break;
                default: text += (cell.Value < 10 ? " " : "") + value; break;
            }
            text += ",";
        }
        if (r > 0) text += "\n";
    }
    engine::Console::LogDebug(text);
    return text;
}

// Passes pointers into `stageData`, so the overload below changes the caller's cells in place.
void StageColoring::ShuffleData(const ShuffleInformation& table, int currentLevel, int stageIndex, int width,
                                int height, std::vector<StageData::CellData>& stageData) {
    std::vector<StageData::CellData*> cells;
    cells.reserve(stageData.size());
    for (auto& cell : stageData) cells.push_back(&cell);
    ShuffleData(table, currentLevel, stageIndex, width, height, cells);
}

namespace {

// Works directly on the caller's list. Positions are searched for again rather than cached across
// ids, because earlier swaps may have moved them.
struct Shuffler {
    std::vector<int>& values;
    int a;  // value ids are 0 to a - 1

    std::vector<int> PositionsOf(int id) const {
        // An id outside 0 to a - 1 (the -1 of an emptied flower cell) is never swapped.
        if (id < 0 || id >= a) return {};
        return GameUtility::GetIndexes(values, [id](int v) { return v == id; });
    }

    static void Drop(std::vector<int>& positions, int position) {
        // `position` must be in the list, since erasing at end() is undefined. Callers pass one
        // they just picked from it.
        positions.erase(std::find(positions.begin(), positions.end(), position));
    }

    // Each id of `first` swaps with random ids of `last`.
    void FirstWithLast(std::vector<int> first, std::vector<int> last, float ratio) {
        LevelRandom::Shuffle(first);
        LevelRandom::Shuffle(last);
        for (int firstId : first) {
            auto positions = PositionsOf(firstId);
            if (positions.empty()) continue;  // the id no longer occurs
            const int swaps = StageColoring::DrawSwapCount(ratio);
            // `positions` is taken before the swaps and shrinks with each one, so a place that has
            // been swapped out is not picked again for this id. Places the id moves into are not
            // added.
            for (int s = 0; s < swaps && !positions.empty(); ++s) {
                const int lastId = LevelRandom::Pick(last);
                const auto lastPositions = PositionsOf(lastId);
                // The partner may have no positions left; the turn is then spent without a swap.
                if (lastPositions.empty()) continue;
                const int from = LevelRandom::Pick(positions);
                const int to = LevelRandom::Pick(lastPositions);
                std::swap(values[static_cast<size_t>(from)], values[static_cast<size_t>(to)]);
                Drop(positions, from);
            }
        }
    }

    // From the last index of `list` down to 1, each id swaps with ids at or before it.
    void Common(const std::vector<int>& list, float ratio) {
        // The loop stops before index 0, so a list of one id changes nothing.
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            auto positions = PositionsOf(list[static_cast<size_t>(i)]);
            if (positions.empty()) continue;  // the id no longer occurs
            const int swaps = StageColoring::DrawSwapCount(ratio);
            for (int s = 0; s < swaps && !positions.empty(); ++s) {
                // The partner can be the id itself; that swap exchanges equal values and still
                // uses up a turn.
                const int partner = list[static_cast<size_t>(LevelRandom::Range(0, i + 1))];
                const int from = LevelRandom::Pick(positions);
                const auto partnerPositions = PositionsOf(partner);
                if (partnerPositions.empty()) continue;
                const int to = LevelRandom::Pick(partnerPositions);
                Drop(positions, from);
                std::swap(values[static_cast<size_t>(from)], values[static_cast<size_t>(to)]);
            }
        }
    }
};

std::vector<int> Ids(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id < to; ++id) ids.push_back(id);
    return ids;
}

}  // namespace

// Runs in three steps: gather the values, swap within the flat list by the entry's type, then
// refill the cells. The grid is logged before and after for comparison.
void StageColoring::ShuffleData(const ShuffleInformation& table, int currentLevel, int stageIndex, int width,
                                int height, const std::vector<StageData::CellData*>& stageData) {
    auto log = [&] {
        // The grid is read row by row at c + width * r, so a list shorter than width * height is
        // not logged; the shuffle itself still runs.
        if (width <= 0 || height <= 0 || stageData.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
            return;
        StageData::Grid grid(height, width, nullptr);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) grid(r, c) = stageData[static_cast<size_t>(c + width * r)];
        LogData2D(grid);
    };
    log();

    // A coil gives one value and a tube its whole list, in cell order. The refill at the end must
    // use the same type tests and order.
    std::vector<int> values = GameUtility::GetAll(stageData, [](const StageData::CellData* cell) -> std::vector<int> {
        if (cell->Type == CellType::Coil || cell->Type == CellType::CoilLocked) return {cell->Value};
        if (cell->Type == CellType::Tube) return GameUtility::ToListIDs(cell->String);
        return {};
    });
    const int n = static_cast<int>(values.size());
    // Counts one id for every three values: 30 values give a = 10, that is ids 0 to 9. Ids from
    // `a` upward stay where they are unless a change is made to PositionsOf.
    const int a = n / 3;
    // A table without an entry for this stage leaves the stage as generated.
    if (const auto* entry = table.Find(currentLevel, stageIndex)) {
        // Tables are checked where they are read; kept in range here too, and multiplied wide.
        const std::int64_t p = std::clamp(entry->PercentLevelShuffle, 0, 100);
        // At least one id is chosen, even at 0 percent. With a = 10 and p = 50, share(100) is 5
        // and share(200) is 2.
        auto share = [&](std::int64_t per) { return std::max(static_cast<int>(a * p / per), 1); };
        Shuffler shuffler{values, a};
        switch (entry->ShuffleType) {
            case ShuffleType::FIRST_HALF_WITH_LAST_HALF: {
                // Dividing by 200 takes half the percentage from each end, so the two groups
                // cannot overlap once `a` is 2 or more. With a = 10 and p = 50, ids 0 and 1 swap
                // with ids 8 and 9.
                const int count = share(200);
                shuffler.FirstWithLast(Ids(0, count), Ids(a - count, a), entry->RatioShuffle);
                break;
            }
            case ShuffleType::INTO_FIRST_HALF: {
                // Takes the lowest ids and mixes them among themselves: 0 to 4 for a = 10 and p =
                // 50. A share of one id leaves the stage unchanged, as Common needs two.
                auto list = Ids(0, share(100));
                LevelRandom::Shuffle(list);
                shuffler.Common(list, entry->RatioShuffle);
                break;
            }
            case ShuffleType::INTO_LAST_HALF: {
                const int count = share(100);
                // The same from the top end: ids 5 to 9 for a = 10 and p = 50.
                auto list = Ids(a - count, a);
                LevelRandom::Shuffle(list);
                shuffler.Common(list, entry->RatioShuffle);
                break;
            }
            case ShuffleType::ALL_LEVEL: {
                const int count = share(100);
                auto list = n >= 6 ? Ids(0, std::max(a, 2) - 1) : std::vector<int>{};
                // The shuffle comes before the cut, so the ids kept are a random pick and not
                // simply the lowest ones.
                LevelRandom::Shuffle(list);
                if (static_cast<int>(list.size()) > count) list.resize(static_cast<size_t>(count));
                shuffler.Common(list, entry->RatioShuffle);
                break;
            }
            default: break;
        }
    }

    size_t next = 0;
    // Copies the pointers, not the cells, so the refill still writes to the caller's cells.
    std::vector<StageData::CellData*> cells = stageData;
    GameUtility::Refill(cells, [&](StageData::CellData* cell) {
        if (cell->Type == CellType::Coil || cell->Type == CellType::CoilLocked) {
            // `next` runs through the list across all cells, so a coil or tube skipped here would
            // shift the values of those after it.
            cell->Value = values[next++];
        } else if (cell->Type == CellType::Tube) {
            // A tube takes back as many values as it gave.
            const size_t held = GameUtility::ToListIDs(cell->String).size();
            // The count above has to be taken before this clear, which wipes the list it is read
            // from.
            cell->String.clear();
            for (size_t k = 0; k < held; ++k) GameUtility::AppendAsList(cell->String, values[next++]);
        }
    });
    log();
}
