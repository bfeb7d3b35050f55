// libFuzzer target: any bytes through the PNG reader the game reads pictures and textures with.
// A decoded image must hold exactly width x height RGBA pixels within the side limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/render/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::PngImage image;
    std::string error;
    // A small side keeps each run cheap; the limit itself is part of what is checked.
    if (engine::DecodePNG(data, size, image, &error, 512)) {
        if (image.width < 1 || image.height < 1 || image.width > 512 || image.height > 512) std::abort();
        if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
