// The frame's pixel arithmetic: blends of art and colours over opaque pixels.
#include "platform/window/Raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::raster::Bitmap;
using engine::raster::IRect;
using engine::raster::Target;
using engine::raster::Tint;

struct Rgba {
    int r, g, b, a;
};

// Straight-alpha art over an opaque pixel, times a tint, worked out exactly.
std::uint32_t Exact(Rgba art, Tint tint, std::uint32_t below) {
    const double a = art.a / 255.0 * tint.a / 255.0;
    const auto channel = [&](int c, int t, int shift) {
        const double d = static_cast<double>((below >> shift) & 0xff);
        return static_cast<std::uint32_t>(std::lround(c * t / 255.0 * a + d * (1.0 - a))) << shift;
    };
    return 0xff000000u | channel(art.r, tint.r, 16) | channel(art.g, tint.g, 8) | channel(art.b, tint.b, 0);
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

std::string Hex(std::uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Rows are drawn several pixels at once with a plain loop for the rest: every pixel of a row of
// the same art over the same colour must come out the same, and close to the exact mix.
TEST(RasterTest, EveryPixelOfARowBlendsTheSameAndCloseToTheExactMix) {
    constexpr int width = 11;  // two runs of four and a rest of three
    struct Case {
        Rgba art;
        Tint tint;
        std::uint32_t below;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, {0xff, 0xff, 0xff, 0xff}, 0xff102030u},   // solid, copied
        {{200, 100, 50, 128}, {0xff, 0xff, 0xff, 0xff}, 0xff102030u},   // soft
        {{255, 255, 255, 255}, {0x00, 0x00, 0x00, 0xcc}, 0xffcfe4c4u},  // a dimming
        {{255, 255, 255, 250}, {0xe6, 0x26, 0x26, 0x59}, 0xff2040ffu},  // a red frame over blue
        {{10, 240, 130, 1}, {0x80, 0x40, 0xff, 0xfe}, 0xffffffffu},
        {{90, 60, 30, 254}, {0xff, 0xff, 0xff, 0x01}, 0xff000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(static_cast<std::uint32_t>(c.art.a << 24 | c.art.r << 16 | c.art.g << 8 | c.art.b)) +
                     " tint " + std::to_string(c.tint.a));
        std::optional<std::uint32_t> first;
        // The same art as a row of one colour (blended as one) and with a last pixel that differs
        // (blended pixel by pixel): the two must agree.
        for (const bool oneColour : {true, false}) {
            SCOPED_TRACE(oneColour ? "one colour" : "pixel by pixel");
            std::vector<std::uint8_t> rgba;
            for (int i = 0; i < width; ++i)
                for (int v : {c.art.r, c.art.g, c.art.b, c.art.a}) rgba.push_back(static_cast<std::uint8_t>(v));
            if (!oneColour)
                for (int v : {c.art.g, c.art.b, c.art.r, c.art.a}) rgba.push_back(static_cast<std::uint8_t>(v));
            const int artWidth = oneColour ? width : width + 1;
            const Bitmap art = Bitmap::FromRgba(rgba.data(), artWidth, 1);
            std::vector<std::uint32_t> pixels(static_cast<size_t>(artWidth), c.below);
            const Target target{pixels.data(), artWidth, 1, artWidth};
            engine::raster::Blit(target, target.Bounds(), art, 0, 0, c.tint);
            const std::uint32_t exact = Exact(c.art, c.tint, c.below);
            for (int i = 0; i < width; ++i) {
                EXPECT_EQ(Hex(pixels[static_cast<size_t>(i)]), Hex(first.value_or(pixels[0]))) << "pixel " << i;
                EXPECT_TRUE(Near(pixels[static_cast<size_t>(i)], exact, 2))
                    << Hex(pixels[static_cast<size_t>(i)]) << " not " << Hex(exact);
            }
            first = pixels[0];
        }
        // A fill of the tint's colour blends the same way.
        std::vector<std::uint32_t> filled(width, c.below);
        const Target fillTarget{filled.data(), width, 1, width};
        engine::raster::Fill(fillTarget, fillTarget.Bounds(), IRect{0, 0, width, 1}, c.tint);
        const std::uint32_t exactFill = Exact({255, 255, 255, 255}, c.tint, c.below);
        for (int i = 0; i < width; ++i)
            EXPECT_TRUE(Near(filled[static_cast<size_t>(i)], exactFill, 2))
                << "fill pixel " << i << " " << Hex(filled[static_cast<size_t>(i)]) << " not " << Hex(exactFill);
    }
}

}  // namespace
