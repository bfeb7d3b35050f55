#pragma once
// The tables every gameplay piece shares: the 25-colour palette, the generator's cell flags and the
// names of the shader properties and animator states the pieces drive.
#include <array>
#include <cstdint>
#include <string_view>

#include "gameplay/levels/LevelPrimitives.h"

namespace Main::Scripts::Definitions {

namespace detail {
constexpr int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }
constexpr float HexChannel(std::string_view hex, size_t at) {
    return static_cast<float>(HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1])) / 255.0f;
}
}  // namespace detail

enum class FlagItem : std::uint8_t { EMPTY = 0, FILLED = 1, MARKED = 2, IGNORED = 3 };

class Const {
public:
    static constexpr int PALETTE_SIZE = 25;
    // Upper-case RGB hex of each palette entry, as picture assets name them.
    static constexpr std::array<std::string_view, PALETTE_SIZE> BASE_COLOR_HEX = {
        "FFF600", "68D0FF", "15CD5C", "FF4600", "F4F5F3", "FFFFFF", "37B596", "442F24", "EABB9C",
        "26150E", "B28A4A", "675490", "895243", "F9F6E8", "FEFEFE", "0D94A5", "0F665D", "CFB69E",
        "654951", "8F5546", "FFAA00", "A096B0", "2874FF", "EB2AFF", "66424A"};
    // Each channel is the hex byte / 255, alpha 1. Entry i sits at cell (i mod 5, i div 5) of the
    // shared 5 x 5 palette texture.
    static constexpr std::array<Color, PALETTE_SIZE> BASE_COLORS = [] {
        std::array<Color, PALETTE_SIZE> colors{};
        for (size_t i = 0; i < colors.size(); ++i)
            colors[i] = Color{detail::HexChannel(BASE_COLOR_HEX[i], 0), detail::HexChannel(BASE_COLOR_HEX[i], 2),
                              detail::HexChannel(BASE_COLOR_HEX[i], 4), 1.0f};
        return colors;
    }();

    // The palette index of an exact upper-case RGB hex, or -1.
    static int IndexOfHex(std::string_view hex);
};

// Shader property names whose ids the renderers set.
struct ShaderID {
    static constexpr std::string_view BaseColor = "_BaseColor";
    static constexpr std::string_view BaseMapST = "_BaseMap_ST";
};

// Animator state names; the engine's animator hashes them.
struct AnimationHash {
    static constexpr std::string_view dissipation = "Dissipation";
    static constexpr std::string_view petalOn = "PetalOn";
    static constexpr std::string_view petalOff = "PetalOff";
    static constexpr std::string_view potAppear = "PotAppear";
    static constexpr std::string_view potHide = "PotHide";
    static constexpr std::string_view potMerge = "PotMerge";
};

}  // namespace Main::Scripts::Definitions
