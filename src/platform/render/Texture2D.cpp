#include "platform/render/Texture2D.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <system_error>

#include "platform/core/Exceptions.h"

namespace engine {

Texture2D::Texture2D(int width, int height, std::string name) : Object(std::move(name)), width_(width), height_(height) {
    if (width < 0 || height < 0) throw ArgumentException("A texture cannot have a negative size");
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::clear());
}

size_t Texture2D::Index(int x, int y) const {
    if (x < 0 || x >= width_) throw ArgumentOutOfRangeException("x", "The pixel lies outside the texture");
    if (y < 0 || y >= height_) throw ArgumentOutOfRangeException("y", "The pixel lies outside the texture");
    return static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y);
}

Color Texture2D::GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }

void Texture2D::SetPixel(int x, int y, const Color& color) {
    pixels_[Index(x, y)] = color;
    dirty_ = true;
}

void Texture2D::SetPixels(std::vector<Color> pixels) {
    if (pixels.size() != pixels_.size()) throw ArgumentException("The pixel count does not match the texture's size");
    pixels_ = std::move(pixels);
    dirty_ = true;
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
}

void Texture2D::Apply() {
    ++applyCount_;
    dirty_ = false;
}

std::shared_ptr<Texture2D> Texture2D::Copy() const {
    auto copy = std::make_shared<Texture2D>(width_, height_, Name());
    copy->pixels_ = pixels_;
    return copy;
}

namespace {

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBig32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    // Each row: filter byte 0 (none), then RGBA bytes; PNG rows run from the top.
    const size_t rowBytes = 1 + static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<size_t>(height_));
    for (int row = 0; row < height_; ++row) {
        std::uint8_t* dst = raw.data() + static_cast<size_t>(row) * rowBytes;
        *dst++ = 0;
        const int y = height_ - 1 - row;
        for (int x = 0; x < width_; ++x) {
            const Color32 c(pixels_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)]);
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
            *dst++ = c.a;
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw Exception("The texture's pixels could not be compressed");
    packed.resize(packedSize);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(width_));
    PutBig32(header, static_cast<std::uint32_t>(height_));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

bool Texture2D::SavePNG(const std::filesystem::path& path, std::string* error) const {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) *error = "cannot open " + path.string() + " for writing";
        return false;
    }
    const auto bytes = EncodeToPNG();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace engine
