/*
 * Builds one opaque image out of many screenshots: it checks the request, sizes a grid, fills it
 * with a backdrop, then shrinks each shot into its cell and writes its label underneath.
 * MakeContactSheet drives this, with Shrink averaging the source pixels and DrawLabel stamping
 * letters from a small bitmap font. Both write through Put, which clips to the image. The sheet's
 * size is checked before its memory is taken, while each shot's pixel buffer is checked just
 * before that shot is drawn.
 */
#include "tools/pictures/ContactSheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

#include <fmt/format.h>

#include "platform/core/Exceptions.h"

namespace Tools {

namespace {

// Space between cells and also around the sheet's edge, hence the one extra Gap in the width and
// height sums.
constexpr int Gap = 8;
constexpr int LabelScale = 2;
constexpr int LabelLines = 2;
// Two lines of 8 * 2 = 16 pixels plus 6 spare make 38. The text starts 4 pixels under the cell, so
// 2 remain below it.
constexpr int LabelHeight = LabelLines * 8 * LabelScale + 6;
constexpr std::uint8_t Backdrop = 0x30;

// 5 x 7 letters, one row a byte, the leftmost pixel in bit 4.
struct Glyph {
    // Always an upper-case letter, a digit or a sign, as Find raises its argument to upper case
    // before comparing.
    char c;
    std::array<std::uint8_t, 7> rows;
};
constexpr Glyph Glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0E}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
};

// Linear search, case-insensitive for letters. The result points into the constant table, so it
// stays valid; nullptr means the character has no drawing.
const Glyph* Find(char c) {
    // The cast to unsigned char comes first because std::toupper is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : Glyphs)
        if (g.c == upper) return &g;
    return nullptr;
}

// Writes one opaque pixel and silently drops a position outside the image, so text may run over an
// edge. The image's rgba must already hold width * height * 4 bytes.
void Put(engine::PngImage& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    std::uint8_t* p =
        &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 0xff;
}

// Each cell pixel is the mean of the source pixels it covers, so thin text still shows.
void Shrink(engine::PngImage& sheet, const engine::PngImage& shot, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y) {
        // Multiplied in 64 bits before dividing, so neighbouring rows meet without gaps. With 1920
        // source rows going into 384, row 1 covers source rows 5 to 9.
        const int sy0 = static_cast<int>(static_cast<std::int64_t>(y) * shot.height / h);
        // At least one source row is taken even when the shot is smaller than its cell and both
        // bounds round to the same number; the pixel is then repeated. As y is below h, sy0 + 1
        // never passes the shot's height.
        const int sy1 = std::max(sy0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * shot.height / h));
        for (int x = 0; x < w; ++x) {
            const int sx0 = static_cast<int>(static_cast<std::int64_t>(x) * shot.width / w);
            const int sx1 = std::max(sx0 + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * shot.width / w));
            std::uint64_t sum[3] = {0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t* p = &shot.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(shot.width) +
                                                        static_cast<size_t>(sx)) *
                                                       4];
                    // The shot's alpha is not read: its colours count in full and Put makes the
                    // result opaque.
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            // Both spans are at least 1, so n is never zero, and a mean of bytes fits a byte
            // again.
            const std::uint64_t n = static_cast<std::uint64_t>(sy1 - sy0) * static_cast<std::uint64_t>(sx1 - sx0);
            Put(sheet, x0 + x, y0 + y, static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
                static_cast<std::uint8_t>(sum[2] / n));
        }
    }
}

}  // namespace

// Draws white letters from (x, y), the top left corner of the first one, over whatever the image
// holds. A letter is 5 x 7 dots in a 6 x 8 step, each dot a square of scale x scale pixels, so
// scale 2 moves 12 pixels per letter and 16 per line.
void DrawLabel(engine::PngImage& image, int x, int y, const std::string& text, int scale) {
    const int left = x;
    for (const char c : text) {
        if (c == '\n') {
            x = left;
            y += 8 * scale;
            continue;
        }
        // For a character without a glyph nothing is drawn, but x still moves on below, which
        // leaves the blank.
        if (const Glyph* g = Find(c))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[static_cast<size_t>(row)] & (0x10 >> col))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx)
                                Put(image, x + col * scale + dx, y + row * scale + dy, 0xff, 0xff, 0xff);
        x += 6 * scale;
    }
}

engine::PngImage MakeContactSheet(const std::vector<SheetShot>& shots, const SheetLayout& layout) {
    if (shots.empty()) throw engine::ArgumentException("a contact sheet needs at least one shot");
    if (shots.size() > static_cast<size_t>(MaxSheetShots))
        throw engine::ArgumentException(fmt::format("a contact sheet takes at most {} shots", MaxSheetShots));
    if (layout.columns < 1 || layout.cellWidth < 16)
        throw engine::ArgumentException("a contact sheet needs a column and cells 16 pixels wide or more");
    const int cellW = layout.cellWidth;
    const int cellH = cellW * 16 / 9;
    // Never more columns than shots, so 3 shots with 8 columns asked for give a sheet 3 cells
    // wide.
    const int columns = std::min(layout.columns, static_cast<int>(shots.size()));
    // Division rounded up: 10 shots in 8 columns give (10 + 7) / 8 = 2 rows.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    // With the default layout and 8 or more shots this is 8 * (216 + 8) + 8 = 1800. A row there
    // takes 384 + 38 + 8 = 430 pixels of height, so 19 rows still pass the side limit and 20 do
    // not.
    const std::int64_t width = static_cast<std::int64_t>(columns) * (cellW + Gap) + Gap;
    const std::int64_t height = static_cast<std::int64_t>(rows) * (cellH + LabelHeight + Gap) + Gap;
    if (width > MaxSheetSide || height > MaxSheetSide)
        throw engine::ArgumentException(
            fmt::format("the contact sheet would be {} x {}, past {} a side", width, height, MaxSheetSide));
    engine::PngImage sheet;
    sheet.width = static_cast<int>(width);
    sheet.height = static_cast<int>(height);
    sheet.rgba.assign(static_cast<size_t>(width * height * 4), Backdrop);
    // The fill above gave alpha the backdrop value too; every fourth byte is raised to make the
    // sheet opaque.
    for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 0xff;
    for (size_t i = 0; i < shots.size(); ++i) {
        const engine::PngImage& shot = shots[i].image;
        // Shrink indexes rgba by width and height alone, so a buffer of another size must be
        // refused here.
        if (shot.width < 1 || shot.height < 1 ||
            shot.rgba.size() != static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4)
            throw engine::ArgumentException("the shot " + shots[i].label + " has no pixels");
        // Cells fill left to right, then down. With the default layout shot 9 is in column 1, row
        // 1, at x = 8 + 224 = 232 and y = 8 + 430 = 438.
        const int x0 = Gap + static_cast<int>(i) % columns * (cellW + Gap);
        const int y0 = Gap + static_cast<int>(i) / columns * (cellH + LabelHeight + Gap);
        // Fitted whole inside the cell, centred; a landscape shot leaves bands above and below.
        int w = cellW, h = static_cast<int>(static_cast<std::int64_t>(shot.height) * cellW / shot.width);
        // The width is tried first. A 1080 x 2400 shot in a 216 x 384 cell would be 480 high, so
        // the height becomes 384 and the width 1080 * 384 / 2400 = 172.
        if (h > cellH) {
            h = cellH;
            w = std::max(1, static_cast<int>(static_cast<std::int64_t>(shot.width) * cellH / shot.height));
        }
        // A very wide shot can round to no height at all; one row is kept because Shrink divides
        // by h.
        h = std::max(1, h);
        Shrink(sheet, shot, x0 + (cellW - w) / 2, y0 + (cellH - h) / 2, w, h);
        // Cut to the cell: each line to its width, and no more lines than the strip holds.
        const size_t fits = static_cast<size_t>(cellW / (6 * LabelScale));
        std::string label;
        size_t from = 0;
        // The <= lets an empty label or a trailing line break yield an empty line; from then
        // passes the end and the loop stops. The default cell fits 216 / 12 = 18 letters a line.
        for (int line = 0; line < LabelLines && from <= shots[i].label.size(); ++line) {
            const size_t end = std::min(shots[i].label.find('\n', from), shots[i].label.size());
            label += (line ? "\n" : "") + shots[i].label.substr(from, std::min(end - from, fits));
            from = end + 1;
        }
        DrawLabel(sheet, x0, y0 + cellH + 4, label, LabelScale);
    }
    return sheet;
}

}  // namespace Tools
