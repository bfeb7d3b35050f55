#pragma once
// The flower colour names that daily targets draw from and the nut colour definition answers for.
#include <array>

struct ColorNames {
    static constexpr const char* SKY_BLUE = "SkyBlue";
    static constexpr const char* ORANGE = "Orange";
    static constexpr const char* GRAY = "Gray";
    static constexpr const char* TURQUOISE = "Turquoise";
    static constexpr const char* BRONZE = "Bronze";
    static constexpr const char* MAGENTA = "Magenta";
    static constexpr const char* BROWN = "Brown";
    static constexpr const char* OLIVE = "Olive";
    static constexpr const char* GREEN = "Green";
    static constexpr const char* BLUE = "Blue";
    static constexpr const char* RED = "Red";
    static constexpr const char* PURPLE = "Purple";

    // Every name above, in order: a name added here becomes drawable and must be defined.
    static constexpr std::array<const char*, 12> All{SKY_BLUE, ORANGE, GRAY,  TURQUOISE, BRONZE, MAGENTA,
                                                     BROWN,    OLIVE,  GREEN, BLUE,      RED,    PURPLE};
};
