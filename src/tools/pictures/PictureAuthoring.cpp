/*
 * Turns a picture's source texture into a palette plus one byte-sized palette index per pixel, in
 * one of two ways. ReadColorData snaps pixels to the game's palette and lets the picture's palette
 * grow as needed, while SetData fixes the number of colours and has k-means choose them. Both
 * overwrite the picture's size, Colors and Data, and both walk the texture row by row from y = 0,
 * so an index sits at y * width + x.
 */
#include "tools/pictures/PictureAuthoring.h"

#include "gameplay/utilities/GameUtility.h"
#include "platform/core/Exceptions.h"
#include "tools/colors/KMeansClustering.h"

using Main::Scripts::Color;
using Main::Scripts::Texture2D;
using Main::Scripts::Vector3;
using Main::Scripts::Gameplay::Utilities::GameUtility;

namespace {
// The reference is into the texture the picture holds, so it lasts only as long as the picture
// keeps that texture.
const Texture2D& TextureOf(const PictureAuthoring::PictureAsset& picture) {
    if (!picture.texture) throw engine::ArgumentNullException("texture");
    return *picture.texture;
}
}  // namespace

void PictureAuthoring::ReadColorData(PictureAsset& picture) {
    const Texture2D& texture = TextureOf(picture);
    picture.Width = texture.width();
    picture.Height = texture.height();
    FilterColorData(texture, picture.Colors, picture.Data);
}

// Both outputs are cleared first, so nothing of an earlier palette survives.
void PictureAuthoring::FilterColorData(const Texture2D& texture, std::vector<Color>& colors,
                                       std::vector<std::uint8_t>& data) {
    colors.clear();
    data.clear();
    data.reserve(static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()));
    for (int y = 0; y < texture.height(); ++y) {
        for (int x = 0; x < texture.width(); ++x) {
            const Color color = GameUtility::GetSimilarColorFromPalette(texture.GetPixel(x, y));
            // A search that finds nothing ends with index equal to the palette's size, which is
            // just where push_back puts the new colour. Pixels snapping to red, blue, red give the
            // palette red, blue and the indices 0, 1, 0.
            size_t index = 0;
            while (index < colors.size() && !Main::Scripts::ColorMath::Approx(colors[index], color)) ++index;
            if (index == colors.size()) colors.push_back(color);
            data.push_back(static_cast<std::uint8_t>(index));
        }
    }
}

void PictureAuthoring::SetData(PictureAsset& picture, int numColors) {
    const Texture2D& texture = TextureOf(picture);
    picture.Width = texture.width();
    picture.Height = texture.height();
    picture.Colors.assign(static_cast<size_t>(numColors), Color{});
    picture.Data.assign(static_cast<size_t>(texture.width()) * static_cast<size_t>(texture.height()), 0);
    LimitColors(picture, texture, numColors);
}

// Replaces Colors and Data but leaves Width and Height alone; SetData sets those first.
void PictureAuthoring::LimitColors(PictureAsset& picture, const Texture2D& texture, int numColors) {
    // Indices are stored in one byte, so 255 is the highest and 256 colours the most.
    if (numColors < 1 || numColors > 256) throw engine::ArgumentException("A picture holds 1 to 256 colours");
    std::vector<Vector3> points;
    points.reserve(texture.GetPixels().size());
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            const Color c = texture.GetPixel(x, y);
            // Alpha is left out of the clustering, and every palette entry below gets alpha 1.
            points.push_back({c.r, c.g, c.b});
        }
    KMeansClustering clustering(numColors);
    const auto labels = clustering.Cluster(points);
    picture.Colors.resize(static_cast<size_t>(numColors));
    for (int i = 0; i < numColors; ++i) {
        const Vector3 centre = clustering.GetCentroid(i);
        picture.Colors[static_cast<size_t>(i)] = Color{centre.x, centre.y, centre.z, 1.0f};
    }
    // Labels come in the order of the points, so label i is the index of pixel i.
    picture.Data.resize(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) picture.Data[i] = static_cast<std::uint8_t>(labels[i]);
}
