#pragma once
// The PNG writer textures and screenshots share: 8-bit RGBA rows, the top row first.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

namespace PngCompression {
inline constexpr int Best = 9;  // small files: pictures
inline constexpr int Fast = 1;  // whole frames, written often
}  // namespace PngCompression

// `rgba` holds width x height x 4 bytes, row by row from the top.
std::vector<std::uint8_t> EncodePNG(const std::uint8_t* rgba, int width, int height,
                                    int compression = PngCompression::Best);
// The bytes written to a file, its folders made; false, with the reason in error, when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                    std::string* error = nullptr);

}  // namespace engine
