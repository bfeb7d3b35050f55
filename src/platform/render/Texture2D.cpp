/*
 * Keeps a texture's pixels in one flat vector, bottom row first, and converts them to and from
 * 8-bit PNG rows, which start at the top. GetPixel and SetPixel find their place through Index,
 * which checks the range; the whole-image loops compute the same offset without the check.
 * SetPixel, SetPixels and Clear set the changed flag and bump DrawChanges, and Apply clears the
 * flag again.
 */
#include "platform/render/Texture2D.h"

#include "platform/core/DrawChanges.h"
#include "platform/core/Exceptions.h"
#include "platform/render/Png.h"
#include "platform/storage/FileWrite.h"

namespace engine {

Texture2D::Texture2D(int width, int height, std::string name)
    : Object(std::move(name)), width_(width), height_(height) {
    // Tested before the casts, since a negative int cast to size_t becomes a huge count. Zero
    // passes and gives a texture without pixels.
    if (width < 0 || height < 0) throw ArgumentException("A texture cannot have a negative size");
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::clear());
}

size_t Texture2D::Index(int x, int y) const {
    if (x < 0 || x >= width_) throw ArgumentOutOfRangeException("x", "The pixel lies outside the texture");
    if (y < 0 || y >= height_) throw ArgumentOutOfRangeException("y", "The pixel lies outside the texture");
    // In a texture 4 wide, pixel (1, 2) lies at 1 + 4 * 2 = 9. Widening to size_t before
    // multiplying keeps the product from overflowing int.
    return static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y);
}

Color Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, const Color& color) {
    pixels_[Index(x, y)] = color;
    dirty_ = true;
    DrawChanges::Bump();
}

void Texture2D::SetPixels(std::vector<Color> pixels) {
    // Index checks against the width and height, not the vector, so the vector must keep exactly
    // that many pixels.
    if (pixels.size() != pixels_.size()) throw ArgumentException("The pixel count does not match the texture's size");
    pixels_ = std::move(pixels);
    dirty_ = true;
    DrawChanges::Bump();
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(pixels_.size());
    for (const Color& c : pixels_) out.emplace_back(c);
    return out;
}

void Texture2D::Clear(const Color& color) {
    pixels_.assign(pixels_.size(), color);
    dirty_ = true;
    DrawChanges::Bump();
}

void Texture2D::Apply() {
    ++applyCount_;
    dirty_ = false;
    DrawChanges::Bump();
}

std::shared_ptr<Texture2D> Texture2D::Copy() const {
    auto copy = std::make_shared<Texture2D>(width_, height_, Name());
    copy->pixels_ = pixels_;
    return copy;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    // PNG rows run from the top; ours from the bottom.
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    std::uint8_t* dst = rgba.data();
    for (int y = height_ - 1; y >= 0; --y) {
        for (int x = 0; x < width_; ++x) {
            // For a 2 x 2 texture the pixels are taken in the order 2, 3, 0, 1.
            const Color32 c(pixels_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)]);
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
            *dst++ = c.a;
        }
    }
    return EncodePNG(rgba.data(), width_, height_);
}

bool Texture2D::SavePNG(const std::filesystem::path& path, std::string* error) const {
    return WriteFileAtomically(path, EncodeToPNG(), error);
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const PngImage& image, std::string name) {
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.width < 0 || image.height < 0 || image.rgba.size() != count * 4)
        throw ArgumentException("The image's bytes do not match its size");
    auto texture = std::make_shared<Texture2D>(image.width, image.height, std::move(name));
    const std::uint8_t* src = image.rgba.data();
    // The source is read straight through while y counts down, so the first bytes land in the
    // highest row. A byte of 51 becomes 0.2.
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x, src += 4)
            texture->pixels_[static_cast<size_t>(x) + static_cast<size_t>(image.width) * static_cast<size_t>(y)] =
                Color{src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f, src[3] / 255.0f};
    texture->dirty_ = true;
    return texture;
}

}  // namespace engine
