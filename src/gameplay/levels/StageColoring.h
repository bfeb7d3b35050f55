#pragma once
// After generation: each stage's value ids are dealt the colours of its picture slice, and the
// difficulty table swaps some values between cells. The level controller calls these when a level
// loads and when a stage starts; the shuffle booster calls ShuffleData on what is left of the board.
#include <string>
#include <vector>

#include "framework/data/features/ShuffleInformation.h"
#include "gameplay/levels/LevelAsset.h"
#include "platform/core/OrderedMap.h"

struct MatchingColor {
    int colorId = -1;  // an index into the picture's Colors
    Main::Scripts::Color color;
    bool operator==(const MatchingColor&) const = default;
};

// Value id to colour, in the order the values were dealt.
using MatchingColorMap = engine::OrderedMap<int, MatchingColor>;

class StageColoring {
public:
    using LevelAsset = Main::Scripts::Structures::LevelMap::LevelAsset;
    using StageData = Main::Scripts::Structures::LevelMap::StageData;
    using ShuffleInformation = Game::Structures::HandleDifficult::ShuffleInformation;

    // The slice's colours (first sight from the slice's bottom row) dealt in turn over the stage's
    // value ids in a random order.
    static MatchingColorMap CreateMatchingColorTuples(const LevelAsset& level, int indexStage);

    // The difficulty shuffle of one stage's cells, in place. `currentLevel` is the zero-based level
    // index the table's entries are matched against; `width` and `height` only shape the log lines.
    static void ShuffleData(const ShuffleInformation& table, int currentLevel, int stageIndex, int width, int height,
                            std::vector<StageData::CellData>& stageData);
    static void ShuffleData(const ShuffleInformation& table, int currentLevel, int stageIndex, int width, int height,
                            const std::vector<StageData::CellData*>& stageData);

    // The number of swaps for one chosen value id, drawn from the table's ratio.
    static int DrawSwapCount(float ratioShuffle);

    // A developer listing of a stage grid, top row first; logged and returned.
    static std::string LogData2D(const StageData::Grid& grid);
};
