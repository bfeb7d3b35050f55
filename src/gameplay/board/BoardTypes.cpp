/*
 * Turns a cell state into its enumerator's name; a value outside the five, such as two bits
 * combined, gives "?" instead of failing.
 */
#include "gameplay/board/BoardTypes.h"

namespace Main::Scripts::Definitions {

const char* ToString(GridItemState state) {
    switch (state) {
        case GridItemState::NONE: return "NONE";
        case GridItemState::BLOCKED: return "BLOCKED";
        case GridItemState::OCCUPIED: return "OCCUPIED";
        case GridItemState::PENDING: return "PENDING";
        case GridItemState::AVAILABLE: return "AVAILABLE";
    }
    return "?";
}

}  // namespace Main::Scripts::Definitions
