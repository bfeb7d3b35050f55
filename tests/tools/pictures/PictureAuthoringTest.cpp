/*
 * Checks how a texture becomes a picture: its size, its palette in Colors and one palette index
 * per pixel in Data. ReadColorData snaps pixels to the base colours, while SetData clusters them
 * down to a given number of colours with starts drawn by LevelRandom, hence the loop over seeds.
 */
#include "tools/pictures/PictureAuthoring.h"

#include <gtest/gtest.h>

#include "gameplay/levels/Const.h"
#include "gameplay/levels/LevelRandom.h"

using Main::Scripts::Color;
using Main::Scripts::Texture2D;
using Main::Scripts::Definitions::Const;

namespace {
std::shared_ptr<Texture2D> Texture(int width, int height, const std::vector<Color>& pixels) {
    auto texture = std::make_shared<Texture2D>(width, height);
    texture->SetPixels(pixels);
    return texture;
}
}  // namespace

TEST(PictureAuthoringTest, PixelsSnapToThePaletteInFirstSightOrder) {
    const Color nearBlue{0.16f, 0.45f, 0.99f, 1};
    PictureAuthoring::PictureAsset picture;
    // The near blue snaps to base colour 22 and so shares index 1 with the exact pixel after it.
    picture.texture = Texture(2, 2, {Const::BASE_COLORS[3], nearBlue, Const::BASE_COLORS[22], Const::BASE_COLORS[3]});
    PictureAuthoring::ReadColorData(picture);
    EXPECT_EQ(picture.Width, 2);
    EXPECT_EQ(picture.Height, 2);
    EXPECT_EQ(picture.Colors, (std::vector<Color>{Const::BASE_COLORS[3], Const::BASE_COLORS[22]}));
    EXPECT_EQ(picture.Data, (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

TEST(PictureAuthoringTest, LimitingColoursClustersThePixels) {
    int split = 0;
    for (std::uint32_t seed = 0; seed < 30; ++seed) {
        Main::Scripts::Gameplay::Utilities::LevelRandom::SetSeed(seed);
        PictureAuthoring::PictureAsset picture;
        picture.texture = Texture(
            3, 2, {{1, 0, 0, 0.5f}, {0.9f, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0.8f, 1}, {1, 0, 0, 1}, {0, 0, 0.9f, 1}});
        PictureAuthoring::SetData(picture, 2);
        ASSERT_EQ(picture.Colors.size(), 2u);
        ASSERT_EQ(picture.Data.size(), 6u);
        for (const auto& color : picture.Colors) EXPECT_EQ(color.a, 1.0f) << "the palette is opaque";
        // Pixels 0 and 2 stand for their groups; which group gets index 0 depends on the seed.
        const auto red = picture.Data[0], blue = picture.Data[2];
        if (red == blue) continue;  // both clusters started from one pixel
        ++split;
        EXPECT_EQ(picture.Data, (std::vector<std::uint8_t>{red, red, blue, blue, red, blue}));
        // Repeated pixels count each time: (1 + 0.9 + 1) / 3 = 0.9666667 for red and (1 + 0.8 +
        // 0.9) / 3 = 0.9 for blue.
        EXPECT_NEAR(picture.Colors[red].r, 0.9666667f, 1e-5f);
        EXPECT_NEAR(picture.Colors[blue].b, 0.9f, 1e-5f);
    }
    EXPECT_GE(split, 20);
}

TEST(PictureAuthoringTest, NoSourceImage) {
    PictureAuthoring::PictureAsset picture;
    EXPECT_THROW(PictureAuthoring::ReadColorData(picture), engine::ArgumentNullException);
}
