// The frame's pixel arithmetic: blends of art and colours over opaque pixels.
#include "platform/window/Raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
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

// A quad `size` pixels a side turned `turn` degrees about (cx, cy), its left edge `stretch` times
// its top's, as its corner, top edge and left edge.
struct TurnedQuad {
    float size, turn, stretch;  // pixels a side, degrees, the left edge's length over the top's
    float cx, cy;
    Tint tint;
    std::array<float, 6> Sides() const {
        const float a = turn * 3.14159265f / 180.0f;
        const float ax = size * std::cos(a), ay = size * std::sin(a);
        const float bx = -size * stretch * std::sin(a), by = size * stretch * std::cos(a);
        return {cx - (ax + bx) / 2.0f, cy - (ay + by) / 2.0f, ax, ay, bx, by};
    }
};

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

// A mapped quad is blended a run of pixels in one texel at a time: every pixel as working each
// one out alone gives it, for art enlarged and shrunk, turned every way, mirrored, tinted, over
// whole frames and clipped to tiles, and along rows that barely slope.
TEST(RasterTest, MappedArtShowsThePixelsEachPixelWorkedOutAloneShows) {
    std::vector<std::uint8_t> rgba;
    constexpr int side = 13;
    for (int i = 0; i < side * side; ++i)
        for (int v : {i * 37, i * 11 + 5, 255 - i, i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : 40 + i})
            rgba.push_back(static_cast<std::uint8_t>(v & 0xff));
    const Bitmap art = Bitmap::FromRgba(rgba.data(), side, side);
    const TurnedQuad cases[] = {
        {300, 20, 1, 100, 90, {0xff, 0xff, 0xff, 0xff}},          // enlarged, larger than the frame
        {90, -33, 1, 100, 90, {0xff, 0xff, 0xff, 0xff}},          // enlarged, all of it shown
        {8, 71, 1, 100, 90, {0xff, 0xff, 0xff, 0xff}},            // shrunk
        {150, 0.01f, 1, 97.3f, 88.6f, {0xe6, 0x26, 0x80, 0x99}},  // nearly upright, tinted
        {150, 89.99f, 1, 100, 90, {0xff, 0xff, 0xff, 0x80}},
        {120, 180, 1, 100, 90, {0xff, 0xff, 0xff, 0xff}},      // upside down
        {140, 135, -0.6f, 110, 80, {0x20, 0xff, 0x40, 0xfe}},  // mirrored and squashed
        {2600, 200.5f, 1, 100, 90, {0xff, 0xff, 0xff, 0x30}},  // a shine far larger than the frame
        {60, 45, 1, -20, 170, {0xff, 0xff, 0xff, 0xff}},       // hanging off the frame's corner
    };
    constexpr int width = 200, height = 180;
    for (const TurnedQuad& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " turn " + std::to_string(c.turn));
        const auto [ox, oy, ax, ay, bx, by] = c.Sides();
        for (const int tile : {0, 64, 7}) {
            std::vector<std::uint32_t> alone(width * height), runs;
            for (size_t i = 0; i < alone.size(); ++i)
                alone[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u);
            runs = alone;
            const Target a1{alone.data(), width, height, width}, a2{runs.data(), width, height, width};
            const int step = tile == 0 ? std::max(width, height) : tile;
            for (int y = 0; y < height; y += step)
                for (int x = 0; x < width; x += step) {
                    const IRect clip{x, y, step, step};
                    engine::raster::BlitMappedPixelByPixel(a1, clip, art, ox, oy, ax, ay, bx, by, c.tint);
                    engine::raster::BlitMapped(a2, clip, art, ox, oy, ax, ay, bx, by, c.tint);
                }
            size_t differing = 0;
            for (size_t i = 0; i < alone.size(); ++i) differing += alone[i] != runs[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u) << "tiles of " << tile;
        }
    }
}

// A tile of wide art skips to the runs that reach it: art blitted tile by tile shows what it shows
// blitted whole, wherever the tiles cut its runs, and IsSolid answers alike from any column.
TEST(RasterTest, WideArtBlittedTileByTileShowsWhatItShowsBlittedWhole) {
    constexpr int width = 300, height = 20;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int m = (x + 3 * y) % 11;  // solid, soft and clear runs, many to a row
            for (int v : {x % 256, y * 9, 90, m < 6 ? 255 : m < 8 ? 128 : m == 8 ? 30 : 0})
                rgba.push_back(static_cast<std::uint8_t>(v));
        }
    const Bitmap art = Bitmap::FromRgba(rgba.data(), width, height);
    for (const Tint tint : {Tint{0xff, 0xff, 0xff, 0xff}, Tint{0x80, 0xff, 0x40, 0xc0}}) {
        for (const int tile : {7, 64}) {
            SCOPED_TRACE("tiles of " + std::to_string(tile) + " tint " + std::to_string(tint.a));
            std::vector<std::uint32_t> whole(static_cast<size_t>(width + 10) * height, 0xff204060u), tiled = whole;
            const Target a{whole.data(), width + 10, height, width + 10},
                b{tiled.data(), width + 10, height, width + 10};
            engine::raster::Blit(a, a.Bounds(), art, 5, 0, tint);
            for (int x = 0; x < width + 10; x += tile)
                for (int y = 0; y < height; y += tile)
                    engine::raster::Blit(b, IRect{x, y, tile, tile}, art, 5, 0, tint);
            EXPECT_TRUE(whole == tiled);
        }
    }
    for (int y = 0; y < height; ++y)
        for (int x0 = 0; x0 < width; x0 += 5)
            for (const int x1 : {x0 + 1, x0 + 3, std::min(width, x0 + 40)}) {
                bool solid = true;
                for (int x = x0; x < x1; ++x) solid = solid && (art.At(x, y) >> 24) == 0xff;
                EXPECT_EQ(art.IsSolid(y, x0, x1), solid) << y << ": " << x0 << ".." << x1;
            }
}

// The blend one pixel at a time: premultiplied art times the tint's weights, over an opaque pixel.
std::uint32_t OnePixel(std::uint32_t art, Tint tint, std::uint32_t below) {
    const auto weight = [](std::uint32_t v) { return v + (v >> 7); };
    const std::uint32_t k[4] = {weight((tint.b * tint.a + 127u) / 255u), weight((tint.g * tint.a + 127u) / 255u),
                                weight((tint.r * tint.a + 127u) / 255u), weight(tint.a)};
    std::uint32_t s = 0;
    for (int c = 0; c < 4; ++c) s |= (((art >> (8 * c)) & 0xff) * k[c] >> 8) << (8 * c);
    const std::uint32_t ia = weight(255 - (s >> 24));
    std::uint32_t out = 0xff000000u;
    for (int c = 0; c < 3; ++c)
        out |= std::min<std::uint32_t>(255, ((s >> (8 * c)) & 0xff) + (((below >> (8 * c)) & 0xff) * ia >> 8))
               << (8 * c);
    return out;
}

// Soft edges are runs of a few pixels, blended four lanes at a time however short: each pixel of
// runs of one to nine soft pixels, of one colour or not, between solid and clear ones, tinted or
// not, as blending it alone gives it, and nothing beyond the art touched.
TEST(RasterTest, ShortSoftRunsBlendEachPixelAsItBlendsAlone) {
    for (const int length : {1, 2, 3, 4, 5, 6, 7, 9}) {
        for (const bool oneColour : {true, false}) {
            // clear, solid, the soft run, solid, clear, the soft run again, clear
            std::vector<std::uint8_t> rgba;
            const auto pixel = [&](int r, int g, int b, int a) {
                for (int v : {r, g, b, a}) rgba.push_back(static_cast<std::uint8_t>(v));
            };
            const auto soft = [&](int i) {
                if (oneColour) return pixel(200, 120, 40, 90);
                pixel(30 * i % 256, 255 - 20 * i, 7 * i, 1 + 37 * i % 254);
            };
            pixel(0, 0, 0, 0);
            pixel(10, 20, 30, 255);
            for (int i = 0; i < length; ++i) soft(i);
            pixel(250, 20, 30, 255);
            pixel(9, 9, 9, 0);
            for (int i = 0; i < length; ++i) soft(i + 3);
            pixel(0, 0, 0, 0);
            const int width = static_cast<int>(rgba.size() / 4);
            const Bitmap art = Bitmap::FromRgba(rgba.data(), width, 1);
            for (const Tint tint : {Tint{0xff, 0xff, 0xff, 0xff}, Tint{0x80, 0xff, 0x40, 0xc0}, Tint{0, 0, 0, 0x33},
                                    Tint{0x80, 0x40, 0xff, 0xff}}) {
                SCOPED_TRACE(std::to_string(length) + (oneColour ? " of one colour" : " of many") + " tint " +
                             std::to_string(tint.a));
                // Below: a different opaque colour at every pixel, with a margin either side.
                const int span = width + 6;
                std::vector<std::uint32_t> pixels(static_cast<size_t>(span));
                for (int x = 0; x < span; ++x)
                    pixels[static_cast<size_t>(x)] = 0xff000000u | static_cast<std::uint32_t>(x * 0x0b1d37 + 0x405060);
                const std::vector<std::uint32_t> before = pixels;
                const Target target{pixels.data(), span, 1, span};
                engine::raster::Blit(target, target.Bounds(), art, 3, 0, tint);
                for (int x = 0; x < span; ++x) {
                    const std::uint32_t below = before[static_cast<size_t>(x)];
                    const bool inside = x >= 3 && x < 3 + width;
                    const std::uint32_t p = inside ? art.At(x - 3, 0) : 0;
                    const std::uint32_t want = !inside || p >> 24 == 0 ? below : OnePixel(p, tint, below);
                    EXPECT_EQ(Hex(pixels[static_cast<size_t>(x)]), Hex(want)) << "pixel " << x;
                }
            }
        }
    }
}

// Art made on the workers finds its runs in bands of rows: the same runs as one pass finds, for
// any number of bands, more bands than rows included.
TEST(RasterTest, ArtIndexedInBandsOfRowsHasTheRunsOfArtIndexedWhole) {
    struct Case {
        int width, height, bands;
    };
    for (const Case& c : {Case{37, 53, 4}, Case{64, 64, 16}, Case{5, 3, 8}, Case{200, 1, 3}, Case{9, 40, 1}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.bands));
        std::vector<std::uint32_t> pixels(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
        for (size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t alpha = (i / 3) % 4 == 0 ? 0 : (i / 5) % 3 == 0 ? 0xff : 0x80;
            const std::uint32_t grey = (i / 7) % 2 == 0 ? alpha / 2 : alpha / 4;  // runs of one colour too
            pixels[i] = alpha << 24 | grey << 16 | grey << 8 | grey;
        }
        const Bitmap whole = Bitmap::FromPremultiplied(pixels, c.width, c.height);
        std::vector<int> called;
        const Bitmap::Parts parts = [&called](int n, const std::function<void(int)>& part) {
            for (int k = n; k-- > 0;) {  // out of order, as the workers may take them
                called.push_back(k);
                part(k);
            }
        };
        const Bitmap banded = Bitmap::FromPremultiplied(pixels, c.width, c.height, parts, c.bands);
        const int shared = std::min(c.bands, c.height);  // one band is found on the calling thread
        EXPECT_EQ(called.size(), shared > 1 ? static_cast<size_t>(shared) : 0u);
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(banded.RowEnd(y) - banded.RowBegin(y), whole.RowEnd(y) - whole.RowBegin(y)) << "row " << y;
            for (const Bitmap::Run *a = whole.RowBegin(y), *b = banded.RowBegin(y); a != whole.RowEnd(y); ++a, ++b) {
                EXPECT_EQ(a->x0, b->x0);
                EXPECT_EQ(a->x1, b->x1);
                EXPECT_EQ(a->solid, b->solid);
                EXPECT_EQ(a->uniform, b->uniform);
                EXPECT_EQ(a->colour, b->colour);
            }
        }
    }
}

// Art is said to be opaque (a copy of it hides all it covers) only when every pixel is, however
// it was indexed; one see-through or clear pixel anywhere makes it not.
TEST(RasterTest, ArtIsOpaqueOnlyWhenEveryPixelIs) {
    constexpr int width = 23, height = 17;
    struct Case {
        const char* what;
        int at;  // the pixel made see-through, or -1
        std::uint32_t alpha;
        bool opaque;
    };
    for (const Case& c :
         {Case{"every pixel opaque", -1, 0, true}, Case{"the last pixel see-through", width * height - 1, 0x80, false},
          Case{"the first pixel clear", 0, 0, false}, Case{"one in the middle clear", width * 8 + 11, 0, false},
          Case{"a row's end nearly opaque", width * 5 - 1, 0xfe, false}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const auto grey = static_cast<std::uint32_t>(i * 37 % 251);  // every pixel its own colour
            pixels[i] = 0xff000000u | grey << 16 | grey << 8 | grey;
        }
        if (c.at >= 0) {
            const std::uint32_t a = c.alpha;
            pixels[static_cast<size_t>(c.at)] = a << 24 | (a / 2) << 16 | (a / 2) << 8 | (a / 2);
        }
        const Bitmap::Parts parts = [](int n, const std::function<void(int)>& part) {
            for (int k = 0; k < n; ++k) part(k);
        };
        EXPECT_EQ(Bitmap::FromPremultiplied(pixels, width, height).Opaque(), c.opaque);
        EXPECT_EQ(Bitmap::FromPremultiplied(pixels, width, height, parts, 4).Opaque(), c.opaque);
        Bitmap taken = Bitmap::FromPremultiplied(pixels, width, height);
        taken.TakePixels();
        EXPECT_FALSE(taken.Opaque());
    }
}

}  // namespace

// What a mapped quad is said to lay over a tile is what BlitMapped lays there: nothing (the
// pixels as they were) or one colour over every pixel (as a fill of that colour, filled or
// blended), for quads upright, turned, mirrored, tinted and see-through, edge on and far larger
// than the frame, over tiles inside, outside and across their edges.
TEST(RasterTest, AMappedQuadSaidToLayOneColourOrNothingOverATileLaysThat) {
    // Art with a clear rim, a soft ring and a solid inside of one colour.
    constexpr int side = 16;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int ring = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
            const int alpha = ring == 0 ? 0 : ring == 1 ? 90 + x : 255;
            for (int v : {250, 240, ring == 1 ? 200 : 230, alpha}) rgba.push_back(static_cast<std::uint8_t>(v));
        }
    const Bitmap art = Bitmap::FromRgba(rgba.data(), side, side);
    const TurnedQuad cases[] = {
        {900, 30, 1, 150, 140, {0xff, 0xff, 0xff, 0xff}},          // a shine over the frame
        {900, 45, 1, 150, 140, {0xff, 0xff, 0xff, 0x80}},          // see-through
        {400, 0, 1, 150, 140, {0xe6, 0x26, 0x26, 0xff}},           // upright, tinted
        {400, 90, 1, 151.3f, 139.7f, {0xff, 0xff, 0xff, 0xff}},    // a quarter turn
        {500, 0.01f, 1, 150, 140, {0x20, 0x40, 0xff, 0x59}},       // nearly upright
        {300, 200.5f, -0.7f, 150, 140, {0xff, 0xff, 0xff, 0xfe}},  // mirrored and squashed
        {3000, 10, 1, 150, 140, {0xff, 0xff, 0xff, 0xff}},         // far larger than the frame
        {200, 60, 0, 150, 140, {0xff, 0xff, 0xff, 0xff}},          // edge on
        {120, 20, 1, -100, 140, {0xff, 0xff, 0xff, 0xff}},         // off the frame
    };
    constexpr int width = 300, height = 280, tile = 64;
    int ones = 0, nothings = 0;
    for (const TurnedQuad& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " turn " + std::to_string(c.turn));
        const auto [ox, oy, ax, ay, bx, by] = c.Sides();
        for (int y = 0; y < height; y += tile)
            for (int x = 0; x < width; x += tile) {
                const IRect area = IRect{x, y, tile, tile}.Intersect({0, 0, width, height});
                std::uint32_t colour = 0;
                const engine::raster::Laid laid =
                    engine::raster::MappedOver(art, ox, oy, ax, ay, bx, by, c.tint, area, colour);
                if (laid == engine::raster::Laid::Mixed) continue;
                std::vector<std::uint32_t> drawn(width * height);
                for (size_t i = 0; i < drawn.size(); ++i)
                    drawn[i] = 0xff000000u | static_cast<std::uint32_t>(i * 2654435761u);
                std::vector<std::uint32_t> expected = drawn;
                const Target t1{drawn.data(), width, height, width}, t2{expected.data(), width, height, width};
                engine::raster::BlitMapped(t1, area, art, ox, oy, ax, ay, bx, by, c.tint);
                if (laid == engine::raster::Laid::One) {
                    ++ones;
                    // As the drawer lays it: a fill when opaque, else a layer of one colour.
                    if ((colour >> 24) == 0xff)
                        engine::raster::Fill(
                            t2, area, area,
                            Tint{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                 static_cast<std::uint8_t>(colour), 0xff});
                    else
                        engine::raster::BlendColours(t2, area, &colour, 1);
                } else {
                    ++nothings;
                }
                size_t differing = 0;
                for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i] ? 1 : 0;
                EXPECT_EQ(differing, 0u) << "tile at " << x << "," << y;
            }
    }
    // The table reaches both answers often, not only the mixed one.
    EXPECT_GT(ones, 20);
    EXPECT_GT(nothings, 20);
}
