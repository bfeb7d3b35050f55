// The loading screen of a normal start, as the launcher's screenshots show it early and late in
// the loading: the title stands above, the bar below fills as the loading goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Png.h"
#include "support/Launch.h"
#include "support/TempDir.h"

namespace {

using testing_support::Launch;

engine::PngImage Shot(int frames, const std::string& size, const testing_support::TempDir& folder) {
    testing_support::TempDir data;
    const auto file = folder.Path() / ("loading" + std::to_string(frames) + ".png");
    auto run = Launch({"--headless", "--clock", "2026-05-01T10:00:00", "--frames", std::to_string(frames), "--size",
                       size, "--data-dir", data.Path().string(), "--screenshot", file.string()});
    EXPECT_EQ(run.status, 0) << run.output;
    engine::PngImage image;
    std::string error;
    EXPECT_TRUE(engine::ReadPNG(file, image, &error)) << error;
    return image;
}

const std::uint8_t* At(const engine::PngImage& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
}

// How much of the bar's middle row, left to right, is its green fill.
float Filled(const engine::PngImage& image) {
    const int y = image.height * 85 / 100;
    const int left = image.width / 2 - image.width * 400 / 1080, right = image.width / 2 + image.width * 400 / 1080;
    int green = 0;
    for (int x = left; x < right; ++x) {
        const std::uint8_t* p = At(image, x, y);
        if (p[1] > p[0] + 40 && p[1] > p[2] + 40) ++green;
    }
    return static_cast<float>(green) / static_cast<float>(right - left);
}

// Pixels of the title's band, from 36% to 44% down the screen, unlike the band's left edge.
int TitleInk(const engine::PngImage& image) {
    int ink = 0;
    for (int y = image.height * 36 / 100; y < image.height * 44 / 100; ++y) {
        const std::uint8_t* edge = At(image, 2, y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = At(image, x, y);
            ink += std::abs(p[0] - edge[0]) + std::abs(p[1] - edge[1]) + std::abs(p[2] - edge[2]) > 90 ? 1 : 0;
        }
    }
    return ink;
}

TEST(LoadingScreenTest, TheBarFillsAsTheLoadingGoesOnUnderTheTitle) {
    for (const std::string size : {"1080x1920", "540x960"}) {
        SCOPED_TRACE(size);
        testing_support::TempDir shots;
        const engine::PngImage early = Shot(8, size, shots), late = Shot(30, size, shots);
        ASSERT_FALSE(early.rgba.empty());
        ASSERT_FALSE(late.rgba.empty());
        const float before = Filled(early), after = Filled(late);
        EXPECT_GT(before, 0.05f) << "the bar shows its first part";
        EXPECT_GT(after, before + 0.25f) << "the bar fills: " << before << " then " << after;
        EXPECT_LT(after, 0.99f) << "still loading";
        // The title stands on both, the same.
        const int band = early.width * early.height * 8 / 100;
        EXPECT_GT(TitleInk(early), band / 10) << "no title";
        EXPECT_EQ(TitleInk(early), TitleInk(late));
    }
}

}  // namespace
