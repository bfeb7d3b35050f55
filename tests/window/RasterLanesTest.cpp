// The pixel kernels in 32-byte lanes, where the machine has them, against the 16-byte ones: every
// byte the same through the raster functions the drawer calls, and nothing written outside what
// each call draws (neighbouring tiles are drawn at the same time on other threads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/window/Raster.h"
#include "startup/Autoplay.h"
#include "support/GameWorld.h"

namespace {

namespace raster = engine::raster;
using raster::Bitmap;
using raster::IRect;
using raster::Target;
using raster::Tint;

// Whether this machine has the wide lanes (the tests skip where it does not: both ways are one).
bool HasWideLanes() {
    const bool was = raster::UseWideLanes(true);
    const bool has = raster::WideLanes();
    raster::UseWideLanes(was);
    return has;
}

// What `draw` leaves in a copy of `start` with the narrow lanes and with the wide ones.
template <class T, class Draw>
std::pair<std::vector<T>, std::vector<T>> BothWays(const std::vector<T>& start, const Draw& draw) {
    std::vector<T> narrow = start, wide = start;
    const bool was = raster::UseWideLanes(false);
    draw(narrow);
    raster::UseWideLanes(true);
    draw(wide);
    raster::UseWideLanes(was);
    return {narrow, wide};
}

// The first element that differs, or -1.
template <class T>
long FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return static_cast<long>(i);
    return -1;
}

// The first pixel of a buffer `span` pixels wide outside `area` that is not as it started, or -1.
long FirstChangedOutside(const std::vector<std::uint32_t>& now, const std::vector<std::uint32_t>& start, int span,
                         const IRect& area) {
    for (size_t i = 0; i < now.size(); ++i) {
        const int x = static_cast<int>(i) % span, y = static_cast<int>(i) / span;
        const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
        if (!inside && now[i] != start[i]) return static_cast<long>(i);
    }
    return -1;
}

std::vector<std::uint32_t> OpaqueNoise(size_t n, std::mt19937& random) {
    std::vector<std::uint32_t> pixels(n);
    for (std::uint32_t& p : pixels) p = 0xff000000u | (random() & 0xffffffu);
    return pixels;
}

// Premultiplied art whose rows are runs of 1..20 clear, solid, soft, one-colour solid and
// one-colour soft pixels.
Bitmap RandomArt(int width, int height, std::mt19937& random) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width;) {
            const int kind = static_cast<int>(random() % 5);
            const int length = std::min(width - x, 1 + static_cast<int>(random() % 20));
            const std::uint32_t one = random();
            for (int i = 0; i < length; ++i, ++x) {
                const std::uint32_t p = kind >= 3 ? one : static_cast<std::uint32_t>(random());
                const std::uint32_t a = kind == 0 ? 0 : kind % 2 == 1 ? 0xff : 1 + (p >> 24) % 254;
                const auto channel = [&](int shift) { return ((p >> shift) & 0xff) * a / 255 << shift; };
                pixels.push_back(a << 24 | channel(16) | channel(8) | channel(0));
            }
        }
    return Bitmap::FromPremultiplied(std::move(pixels), width, height);
}

const Tint Tints[] = {
    {0xff, 0xff, 0xff, 0xff},  // white: solid runs copied
    {0x80, 0x40, 0xff, 0xff},  // coloured, opaque
    {0xe6, 0x26, 0x26, 0x59},  // coloured, see-through
    {0xff, 0xff, 0xff, 0x80},  // white, see-through
    {0x00, 0x00, 0x00, 0xcc},  // a dimming
};

// Art of every width from 1 to 67 copied at every alignment, clipped or not, with every tint,
// and fills of the same widths: the same bytes both ways, and the pixels outside the clip left.
TEST(RasterLanesTest, CopiesAndFillsComeOutTheSameInBothLanes) {
    if (!HasWideLanes()) GTEST_SKIP() << "this machine has only the narrow lanes";
    std::mt19937 random(7);
    constexpr int span = 88, rows = 4;
    for (int width = 1; width <= 67; ++width) {
        const Bitmap art = RandomArt(width, rows, random);
        const std::vector<std::uint32_t> start = OpaqueNoise(static_cast<size_t>(span) * rows, random);
        for (int x = 0; x < 9; ++x)
            for (const bool clipped : {false, true})
                for (const Tint& tint : Tints) {
                    SCOPED_TRACE("width " + std::to_string(width) + " at " + std::to_string(x) +
                                 (clipped ? " clipped" : "") + " tint " + std::to_string(tint.r) + "/" +
                                 std::to_string(tint.a));
                    // The clip cuts into the art's first and last columns and its first row.
                    const IRect clip = clipped ? IRect{x + width / 3, 1, width - width / 3 - width / 4, rows}
                                               : IRect{0, 0, span, rows};
                    const int columns = clipped ? -1 : width - width / 5;
                    const auto draw = [&](std::vector<std::uint32_t>& pixels) {
                        const Target target{pixels.data(), span, rows, span};
                        raster::Blit(target, clip, art, x, 0, tint, columns);
                        raster::Fill(target, clip, IRect{x + 2, 2, width, 2}, tint);
                    };
                    const auto [narrow, wide] = BothWays(start, draw);
                    ASSERT_EQ(FirstDifference(narrow, wide), -1);
                    ASSERT_EQ(FirstChangedOutside(wide, start, span, clip), -1);
                }
    }
}

// Stacks of 1 to 10 colours (the last two past what one pass takes) over areas of every width
// from 1 to 67 at every alignment, over the target's pixels or a `from` buffer, with stretches of
// one colour below (which take the last such stretch's result): the same bytes both ways, and
// nothing outside the area touched.
TEST(RasterLanesTest, LayersOfColourComeOutTheSameInBothLanes) {
    if (!HasWideLanes()) GTEST_SKIP() << "this machine has only the narrow lanes";
    std::mt19937 random(11);
    constexpr int span = 80, rows = 3;
    std::vector<std::uint32_t> start = OpaqueNoise(static_cast<size_t>(span) * rows, random);
    for (size_t i = 0; i < 40; ++i) start[i] = 0xff336699u;  // the first row's first half one colour
    std::vector<std::uint32_t> from = OpaqueNoise(static_cast<size_t>(span) * rows, random);
    for (size_t i = span; i < span + 50; ++i) from[i] = 0xffc08040u;
    for (size_t count = 1; count <= 10; ++count) {
        std::vector<std::uint32_t> colours;
        for (size_t k = 0; k < count; ++k) {
            const std::uint32_t a = k == 0 ? 0xff : random() % 256;  // an opaque one, a clear one, soft ones
            const std::uint32_t c = random();
            const auto channel = [&](int shift) { return ((c >> shift) & 0xff) * a / 255 << shift; };
            colours.push_back(a << 24 | channel(16) | channel(8) | channel(0));
        }
        if (count > 1) colours[1] = 0;
        if (count > 2) colours[0] = 0x80402010u;
        for (int width = 1; width <= 67; ++width)
            for (int x = 0; x < 9; ++x)
                for (const bool fromBuffer : {false, true}) {
                    SCOPED_TRACE(std::to_string(count) + " colours, width " + std::to_string(width) + " at " +
                                 std::to_string(x) + (fromBuffer ? " from a buffer" : ""));
                    const IRect area{x, 0, width, rows};
                    const auto draw = [&](std::vector<std::uint32_t>& pixels) {
                        const Target target{pixels.data(), span, rows, span};
                        raster::BlendColours(target, area, colours.data(), count,
                                             fromBuffer ? from.data() + 3 : nullptr, span);
                    };
                    const auto [narrow, wide] = BothWays(start, draw);
                    ASSERT_EQ(FirstDifference(narrow, wide), -1);
                    ASSERT_EQ(FirstChangedOutside(wide, start, span, area), -1);
                }
    }
}

// Bilinear samples, as a turned copy is made: fractions along rows of 1 to 67 pixels from
// MapRow (the same floats, bit for bit), samples at and just past the art's edges, outside it
// and not numbers (left as they were), over art of one texel, one row and more; the mixing of
// resampled rows at every weight; and turned art mapped onto a clipped target. Nothing past each
// row's n written.
TEST(RasterLanesTest, SamplesComeOutTheSameInBothLanes) {
    if (!HasWideLanes()) GTEST_SKIP() << "this machine has only the narrow lanes";
    std::mt19937 random(5);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float edges[] = {0.0f, 1.0f, -1e-7f, 1.0f + 1e-7f, 0.5f, 1e-9f, 0.9999999f, -0.5f, 2.0f, nan};
    constexpr int sentinel = 8;
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1, 1}, Size{1, 9}, Size{13, 1}, Size{13, 7}, Size{64, 48}}) {
        const Bitmap art = RandomArt(size.w, size.h, random);
        for (int n = 1; n <= 67; ++n) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", " + std::to_string(n) + " samples");
            std::vector<float> u(static_cast<size_t>(n)), v(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                const bool edge = random() % 3 == 0;
                u[static_cast<size_t>(i)] =
                    edge ? edges[random() % 10] : static_cast<float>(random() % 10000) / 9999.0f;
                v[static_cast<size_t>(i)] =
                    edge ? edges[random() % 10] : static_cast<float>(random() % 10000) / 9999.0f;
            }
            const auto [narrow, wide] = BothWays(
                OpaqueNoise(static_cast<size_t>(n + sentinel), random),
                [&](std::vector<std::uint32_t>& out) { raster::SampleAt(art, u.data(), v.data(), n, out.data()); });
            ASSERT_EQ(FirstDifference(narrow, wide), -1);
            // Where to sample along a turned row: the fractions from MapRow, both ways.
            const float turn = static_cast<float>(n) * 0.37f, side = static_cast<float>(size.w) * 3.0f;
            const float ax = side * std::cos(turn), ay = side * std::sin(turn);
            const float bx = -side * std::sin(turn) * 0.7f, by = side * std::cos(turn) * 0.7f;
            const float det = ax * by - ay * bx;
            const auto [narrowMap, wideMap] = BothWays(
                std::vector<float>(static_cast<size_t>(2 * (n + sentinel)), -3.0f), [&](std::vector<float>& uv) {
                    raster::MapRow(1.25f, -2.5f, ax, ay, bx, by, det, n % 7, n - 30, n, uv.data(),
                                   uv.data() + n + sentinel);
                });
            ASSERT_EQ(FirstDifference(narrowMap, wideMap), -1);
            // The second step of sampling to size: two resampled rows mixed.
            const std::vector<std::uint32_t> top = OpaqueNoise(static_cast<size_t>(n), random);
            std::vector<std::uint32_t> bottom = OpaqueNoise(static_cast<size_t>(n), random);
            for (int i = 0; i < n; i += 3) bottom[static_cast<size_t>(i)] = random();  // see-through too
            for (const std::uint32_t t : {1u, 77u, 128u, 255u, 256u}) {
                const auto [narrowMix, wideMix] = BothWays(
                    OpaqueNoise(static_cast<size_t>(n + sentinel), random), [&](std::vector<std::uint32_t>& out) {
                        raster::MixRows(out.data(), top.data(), bottom.data(), n, t);
                    });
                ASSERT_EQ(FirstDifference(narrowMix, wideMix), -1) << "weight " << t;
            }
        }
        // The art turned onto a target, clipped to a tile that cuts it, with each tint.
        constexpr int span = 90;
        const std::vector<std::uint32_t> start = OpaqueNoise(static_cast<size_t>(span) * span, random);
        for (const Tint& tint : Tints)
            for (const float turn : {0.3f, 2.0f, 4.4f}) {
                SCOPED_TRACE("mapped " + std::to_string(size.w) + "x" + std::to_string(size.h) + " turned " +
                             std::to_string(turn) + " tint " + std::to_string(tint.a));
                const float ax = 70.0f * std::cos(turn), ay = 70.0f * std::sin(turn);
                const auto [narrowMapped, wideMapped] = BothWays(start, [&](std::vector<std::uint32_t>& pixels) {
                    const Target target{pixels.data(), span, span, span};
                    raster::BlitMapped(target, IRect{7, 3, 61, 77}, art, 45.5f - (ax - ay) / 2, 45.0f - (ay + ax) / 2,
                                       ax, ay, -ay, ax, tint);
                });
                ASSERT_EQ(FirstDifference(narrowMapped, wideMapped), -1);
            }
    }
}

// The drawer itself, its tiles shared among the workers: a played level (flowers flying as turned
// copies, pots filling, the picture painting, the win popup's shades) drawn by one drawer in the
// wide lanes and by another in the narrow ones, frame by frame, shows the same bytes.
class RasterLanesGameTest : public testing_support::GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        StartGame("Game");
    }
    void TearDown() override {
        raster::UseWideLanes(true);  // the machine's own choice again
        GameWorld::TearDown();
    }
};

TEST_F(RasterLanesGameTest, APlayedLevelDrawsTheSameFramesInBothLanes) {
    if (!HasWideLanes()) GTEST_SKIP() << "this machine has only the narrow lanes";
    constexpr int width = 360, height = 640;
    engine::Screen::SetSize(width, height);
    startup::AutoplayOptions play;
    play.levels = 1;
    startup::AutoplayBot bot(play);
    engine::Offscreen wide(width, height), narrow(width, height);
    for (int frame = 0; frame < 3000 && !bot.Done(); ++frame) {
        StepFrame();
        bot.Tick();
        raster::UseWideLanes(true);
        const std::vector<std::uint8_t> seen = wide.Capture().rgba;
        raster::UseWideLanes(false);
        const std::vector<std::uint8_t>& expected = narrow.Capture().rgba;
        ASSERT_EQ(FirstDifference(seen, expected), -1) << "frame " << frame;
    }
    EXPECT_TRUE(bot.Done());
}

}  // namespace
