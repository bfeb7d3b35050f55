/*
 * Turns RGBA pixels into PNG bytes in memory, and PNG bytes or files back into pixels. Writing
 * checks its arguments, then runs libpng in a helper that libpng leaves by longjmp on an error;
 * the caller turns that failure into an exception once the helper has returned. Reading throws
 * nothing of its own for bad input: each step returns false with a reason, and the file reader
 * passes its bytes on to the decoder.
 */
#include "platform/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <fstream>
#include <new>
#include <system_error>

#include "platform/core/Exceptions.h"

namespace engine {

namespace {

// Lives in the caller's frame, so `failed` survives the longjmp and tells a lack of memory from
// other errors.
struct WriteTarget {
    std::vector<std::uint8_t>* out;
    bool failed = false;
};

// A C++ exception must not pass through libpng's C frames, so bad_alloc is caught here and handed
// on as a libpng error, which ends in FailWrite.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    try {
        target->out->insert(target->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        target->failed = true;
        png_error(png, "out of memory");
    }
}

void NoFlush(png_structp) {}

// libpng requires that an error handler does not return; this one jumps back to the setjmp in
// Encode.
[[noreturn]] void FailWrite(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Kept free of C++ objects with destructors between setjmp and the end, as a longjmp skips them.
bool Encode(const std::uint8_t* rgba, png_uint_32 width, png_uint_32 height, int compression, png_bytep* rows,
            WriteTarget* target) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailWrite, IgnoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Gives 0 when first reached and 1 after FailWrite's jump. Both pointers were set before it
    // and are not changed until they are destroyed, so they still hold good here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, target, AppendBytes, NoFlush);
    png_set_compression_level(png, compression);
    // Unfiltered rows: quick to write, and what the drawing tests read back.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // The offset is worked out in size_t because 32 bits can be too few: 32768 x 32768 x 4 is
    // already 4 GiB.
    for (png_uint_32 row = 0; row < height; ++row)
        rows[row] = const_cast<png_bytep>(rgba + static_cast<size_t>(row) * width * 4);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePNG(const std::uint8_t* rgba, int width, int height, int compression) {
    if (width < 0 || height < 0) throw ArgumentException("An image cannot have a negative size");
    if (width == 0 || height == 0) throw ArgumentException("A PNG needs at least one pixel each way");
    if (compression < 0 || compression > 9) throw ArgumentOutOfRangeException("compression", "0 to 9");
    std::vector<std::uint8_t> png;
    // The row table is allocated here, not in Encode, where a longjmp would skip its destructor
    // and leak it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    WriteTarget target{&png};
    if (!Encode(rgba, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), compression, rows.data(),
                &target))
        throw Exception(target.failed ? "Out of memory while writing a PNG"
                                      : "The image could not be written as a PNG");
    return png;
}

bool DecodePNG(const std::uint8_t* bytes, std::size_t size, PngImage& image, std::string* error, int maxSide) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    // The length comes first, as the signature check reads 8 bytes.
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return fail("not a PNG file");
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&reader, bytes, size))
        return fail(std::string("a damaged PNG (") + reader.message + ")");
    // Only the header has been read so far, so the sides are checked before the pixel buffer is
    // allocated. At 8192 a side that buffer would take 256 MiB.
    if (reader.width < 1 || reader.height < 1 || reader.width > static_cast<png_uint_32>(maxSide) ||
        reader.height > static_cast<png_uint_32>(maxSide)) {
        const std::string reason = "a PNG of " + std::to_string(reader.width) + " x " + std::to_string(reader.height) +
                                   " pixels, past the " + std::to_string(maxSide) + " a side allowed";
        // The reader holds libpng's state until the read is finished or freed, so leaving early
        // has to free it.
        png_image_free(&reader);
        return fail(reason);
    }
    // Set before the buffer is sized, as PNG_IMAGE_SIZE depends on the format: 2 x 3 pixels at 4
    // bytes each need 24.
    reader.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, rgba.data(), 0, nullptr)) {
        const std::string reason = std::string("a damaged PNG (") + reader.message + ")";
        png_image_free(&reader);
        return fail(reason);
    }
    // Filled only after the whole read succeeds, so a failed decode leaves the caller's image as
    // it was.
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    image.rgba = std::move(rgba);
    return true;
}

bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string* error,
                   std::uintmax_t maxBytes) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    // With an error code, these file queries report failure instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail(path.string() + " is not a file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail("cannot read " + path.string());
    if (size > maxBytes)
        return fail(path.string() + " is " + std::to_string(size) + " bytes, past the " + std::to_string(maxBytes) +
                    " allowed");
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot open " + path.string());
    bytes.resize(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // Catches a file that became shorter after its size was taken; `bytes` has been resized by
    // then even though the call fails.
    if (file.gcount() != static_cast<std::streamsize>(size)) return fail("cannot read " + path.string());
    return true;
}

bool ReadPNG(const std::filesystem::path& path, PngImage& image, std::string* error, int maxSide) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    std::string reason;
    if (!DecodePNG(bytes.data(), bytes.size(), image, &reason, maxSide)) {
        // The decoder's reasons are worded to follow "is", as in "a.png is not a PNG file";
        // ReadFileBytes names the path itself.
        if (error) *error = path.string() + " is " + reason;
        return false;
    }
    return true;
}

}  // namespace engine
