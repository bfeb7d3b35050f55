#pragma once
// PNG files through libpng, both ways: 8-bit RGBA rows, the top row first.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

namespace PngCompression {
inline constexpr int Best = 9;  // small files: pictures
inline constexpr int Fast = 1;  // whole frames, written often
}  // namespace PngCompression

// `rgba` holds width x height x 4 bytes, row by row from the top. The same pixels always give the
// same bytes: no time stamp or other varying chunk is written.
std::vector<std::uint8_t> EncodePNG(const std::uint8_t* rgba, int width, int height,
                                    int compression = PngCompression::Best);

// A decoded image: width x height x 4 bytes of RGBA, the top row first.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Larger images are refused before their pixels are unpacked.
inline constexpr int MaxPngSide = 8192;
// Larger files are refused before they are read.
inline constexpr std::uintmax_t MaxPngFileBytes = 64u << 20;

// Any PNG (palette, grey, RGB, with or without alpha, 8 or 16 bits) as 8-bit RGBA. False, with the
// reason in error, when the bytes are not a PNG, are damaged, or a side is 0 or past `maxSide`.
bool DecodePNG(const std::uint8_t* bytes, std::size_t size, PngImage& image, std::string* error = nullptr,
               int maxSide = MaxPngSide);
// A file's bytes; false, with the reason in error, when it cannot be read or is larger than `maxBytes`.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string* error = nullptr,
                   std::uintmax_t maxBytes = MaxPngFileBytes);
// ReadFileBytes then DecodePNG; the reason names the file.
bool ReadPNG(const std::filesystem::path& path, PngImage& image, std::string* error = nullptr,
             int maxSide = MaxPngSide);

}  // namespace engine
