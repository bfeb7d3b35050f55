#pragma once
// Authoring a picture asset from a source image: snapping every pixel to the game's palette, or
// reducing the image to a few colours by k-means. The running game never calls these.
#include <cstdint>
#include <vector>

#include "gameplay/levels/LevelAsset.h"

class PictureAuthoring {
public:
    using PictureAsset = Main::Scripts::Structures::LevelMap::PictureAsset;

    // Size from the picture's texture, then FilterColorData into its Colors and Data.
    static void ReadColorData(PictureAsset& picture);
    // Bottom row first, x from 0: each pixel becomes its nearest palette colour, the picture's palette
    // gaining a colour at its first sight.
    static void FilterColorData(const Main::Scripts::Texture2D& texture, std::vector<Main::Scripts::Color>& colors,
                                std::vector<std::uint8_t>& data);
    // Size from the texture, a palette of `numColors` entries, then LimitColors.
    static void SetData(PictureAsset& picture, int numColors);
    // k-means over the pixels' (red, green, blue): the cluster centres become the palette, each
    // pixel's cluster its index.
    static void LimitColors(PictureAsset& picture, const Main::Scripts::Texture2D& texture, int numColors);
};
