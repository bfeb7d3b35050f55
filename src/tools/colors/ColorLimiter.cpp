/*
 * Recolours a texture with a small palette found by k-means. Start runs LimitColors on the source
 * and keeps the picture, palette and labels for the getters. LimitColors turns pixels into points,
 * clusters them, then paints each pixel with its cluster's centre. Export is a separate path that
 * hands PNG bytes to Tools::WriteOutput.
 */
#include "tools/colors/ColorLimiter.h"

#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"
#include "tools/colors/KMeansClustering.h"
#include "tools/files/OutputFiles.h"

void ColorLimiter::Start() {
    if (!sourceTexture) return;
    try {
        // LimitColors fills the palette and labels only at its end, so a refusal leaves them and
        // reduced_ as they were.
        reduced_ = LimitColors(*sourceTexture, numColors, &palette_, &labels_, passReport);
    } catch (const engine::ArgumentException& error) {
        fault_ = error.what();
        engine::Console::LogError("The texture cannot be reduced: " + fault_);
    }
}

std::shared_ptr<engine::Texture2D> ColorLimiter::LimitColors(const engine::Texture2D& texture, int numColors,
                                                             std::vector<engine::Color>* palette,
                                                             std::vector<int>* labels,
                                                             const KMeansClustering::PassReport& passReport) {
    std::vector<Main::Scripts::Vector3> points;
    points.reserve(texture.GetPixels().size());
    for (const auto& c : texture.GetPixels()) points.push_back({c.r, c.g, c.b});
    KMeansClustering clustering(numColors);
    clustering.SetPassReport(passReport);
    auto found = clustering.Cluster(points);
    std::vector<engine::Color> colors;
    // Centres exist only once Cluster has run, and there are exactly numColors of them.
    for (int i = 0; i < numColors; ++i) {
        const auto centre = clustering.GetCentroid(i);
        colors.push_back({centre.x, centre.y, centre.z, 1.0f});
    }
    std::vector<engine::Color> pixels;
    pixels.reserve(found.size());
    for (int label : found) pixels.push_back(colors[static_cast<size_t>(label)]);
    auto reduced = std::make_shared<engine::Texture2D>(texture.width(), texture.height(), texture.Name());
    reduced->SetPixels(std::move(pixels));
    reduced->Apply();
    // Moved out last, because the pixels above are built from both.
    if (palette) *palette = std::move(colors);
    if (labels) *labels = std::move(found);
    return reduced;
}

void ColorLimiter::ExportTextureToFile(const engine::Texture2D& texture, const std::filesystem::path& file,
                                       bool force) {
    Tools::WriteOutput(file, texture.EncodeToPNG(), force);
    // Reached only when WriteOutput did not throw.
    engine::Console::Log("Texture saved to: " + file.string());
}
