#pragma once
// Plays a generated stage to the end on the board model (no scene): the level set's checks and the
// level generator use it to show that a stage can be cleared.
#include <functional>
#include <string>
#include <vector>

#include "gameplay/levels/LevelAsset.h"

namespace Main::Scripts::Structures::LevelMap {

struct ClearingResult {
    bool cleared = false;
    int taken = 0;      // flowers taken before the end or the fault
    int mostPots = 0;   // the fullest the tray got
    std::string fault;  // empty when cleared
};

class ClearingCheck {
public:
    // The generator's own promise: flowers are taken from the highest value id down, each one when a
    // path of free cells leads from it to the exit row (holes and pin cells free, locks ignored); a
    // tube brings its next flower out as soon as its outlet is empty. Ends with an empty board.
    static ClearingResult InValueOrder(const StageData& stage);

    // The board's rules: a pin keeps its cell closed until the flower of the cell it guards is taken,
    // a locked flower waits for a neighbour to go, and the tray holds `slots` pots that merge by
    // colour in threes (0: no limit). A plain player takes a flower that completes or extends a colour
    // in the tray, else the one of the highest value id.
    static ClearingResult OnBoard(const StageData& stage, const std::function<int(int value)>& colorOf, int slots);

    // Every value of the stage's flowers and tubes, sorted.
    static std::vector<int> Values(const StageData& stage);
    // Whether the values are 0 to a - 1, each exactly three times; `fault` says what is wrong.
    static bool ValuesInThrees(const StageData& stage, std::string& fault);
};

}  // namespace Main::Scripts::Structures::LevelMap
