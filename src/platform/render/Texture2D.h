#pragma once
// A readable texture: width x height RGBA pixels, (0, 0) the lower-left one, kept in full float
// precision until written out. Apply stands for the upload to the GPU: it counts the uploads and
// clears the changed flag, so code that forgets it shows up in tests.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"

namespace engine {

struct PngImage;

class Texture2D : public Object {
public:
    // Every pixel starts clear (0, 0, 0, 0). A negative side is an ArgumentException.
    Texture2D(int width, int height, std::string name = {});

    int width() const { return width_; }
    int height() const { return height_; }

    // A pixel outside the texture is an ArgumentOutOfRangeException naming "x" or "y".
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom row, x from 0.
    const std::vector<Color>& GetPixels() const { return pixels_; }
    // Exactly width x height colours, else an ArgumentException.
    void SetPixels(std::vector<Color> pixels);
    std::vector<Color32> GetPixels32() const;
    // Every pixel set to one colour.
    void Clear(const Color& color = Color::clear());

    void Apply();
    int ApplyCount() const { return applyCount_; }
    // Changed since the last Apply.
    bool IsDirty() const { return dirty_; }

    // A copy with its own pixels.
    std::shared_ptr<Texture2D> Copy() const;

    // An 8-bit RGBA PNG of the pixels, the top row first as PNG wants; channels are clamped to
    // [0, 1] and rounded to bytes.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // EncodeToPNG written to a file, its folders made; false, with the reason in error, when it
    // cannot be written.
    bool SavePNG(const std::filesystem::path& path, std::string* error = nullptr) const;
    // The texture of a decoded PNG: its top row becomes the texture's top row, bytes become 0 to 1.
    static std::shared_ptr<Texture2D> FromImage(const PngImage& image, std::string name = {});

private:
    size_t Index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Color> pixels_;
    int applyCount_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
