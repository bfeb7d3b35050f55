#pragma once
// Shows a copy of a source image reduced to a few colours by k-means, and writes images out as PNG.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"
#include "tools/colors/KMeansClustering.h"

class ColorLimiter : public engine::Behaviour {
public:
    // Authored.
    std::shared_ptr<engine::Texture2D> sourceTexture;
    int numColors = 8;
    int numberOfParts = 2;                    // kept for scenes that set it; nothing reads it
    KMeansClustering::PassReport passReport;  // told after each clustering pass; a long reduction shows it

    // Reduces the source when there is one; a source that cannot be reduced is logged and kept in Fault.
    void Start() override;
    const std::string& Fault() const { return fault_; }
    // What the component shows once started; the platform's materials hold no textures, so it stays here.
    const std::shared_ptr<engine::Texture2D>& ReducedTexture() const { return reduced_; }
    // The reduction's palette and each pixel's entry in it, bottom row first.
    const std::vector<engine::Color>& Palette() const { return palette_; }
    const std::vector<int>& Labels() const { return labels_; }

    // The pixels clustered by their (r, g, b); each becomes its cluster's centre, opaque. `palette`
    // gets the centres and `labels` each pixel's cluster (bottom row first) when given.
    static std::shared_ptr<engine::Texture2D> LimitColors(const engine::Texture2D& texture, int numColors,
                                                          std::vector<engine::Color>* palette = nullptr,
                                                          std::vector<int>* labels = nullptr,
                                                          const KMeansClustering::PassReport& passReport = {});
    // The texture as a PNG at exactly the path given. An existing file is kept unless `force`;
    // IOException with the reason when it cannot be written.
    static void ExportTextureToFile(const engine::Texture2D& texture, const std::filesystem::path& file,
                                    bool force = false);

private:
    std::shared_ptr<engine::Texture2D> reduced_;
    std::vector<engine::Color> palette_;
    std::vector<int> labels_;
    std::string fault_;
};
