/*
 * Finds a palette entry by exact, case-sensitive text, so "fff600" gives -1.
 */
#include "gameplay/levels/Const.h"

namespace Main::Scripts::Definitions {

int Const::IndexOfHex(std::string_view hex) {
    for (int i = 0; i < PALETTE_SIZE; ++i)
        if (BASE_COLOR_HEX[static_cast<size_t>(i)] == hex) return i;
    return -1;
}

}  // namespace Main::Scripts::Definitions
