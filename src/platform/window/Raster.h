#pragma once
// The frame's own pixel drawing, straight into a buffer of ARGB words: copies of ready-sized
// art, coloured fills, and turned art mapped back pixel by pixel. Art keeps each row's runs of
// clear, solid and soft pixels, so a copy skips what is clear and moves solid runs whole; that
// is what keeps a full phone-sized frame cheap without a graphics card.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::raster {

// A rectangle of whole pixels, y down.
struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    IRect Intersect(const IRect& o) const;
};

// A colour to multiply art by (or to fill with), straight alpha.
struct Tint {
    std::uint8_t r = 0xff, g = 0xff, b = 0xff, a = 0xff;
    bool IsWhite() const { return (r & g & b & a) == 0xff; }
};

// Premultiplied ARGB art, the top row first, with its runs.
class Bitmap {
public:
    Bitmap() = default;
    // From straight-alpha RGBA bytes.
    static Bitmap FromRgba(const std::uint8_t* rgba, int width, int height);
    // From straight-alpha ARGB words (row pitch in words).
    static Bitmap FromArgb(const std::uint32_t* argb, int width, int height, int pitch);
    // From premultiplied ARGB words, width x height of them.
    static Bitmap FromPremultiplied(std::vector<std::uint32_t> pixels, int width, int height);
    // Calls part(0) ... part(count - 1), each once (on other threads, say), and returns when all
    // are done.
    using Parts = std::function<void(int count, const std::function<void(int)>& part)>;
    // The same, its rows' runs found in `count` bands of rows shared out by `parts`.
    static Bitmap FromPremultiplied(std::vector<std::uint32_t> pixels, int width, int height, const Parts& parts,
                                    int count);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return width_ > 0 && height_ > 0; }
    std::uint32_t At(int x, int y) const {
        return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }

    struct Run {
        int x0, x1;  // [x0, x1)
        bool solid;
        bool uniform;          // every pixel the same: blended as one colour, the art not read
        std::uint32_t colour;  // that colour, kept here beside its row's runs
    };
    const Run* RowBegin(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y)]; }
    const Run* RowEnd(int y) const { return runs_.data() + rowStart_[static_cast<size_t>(y) + 1]; }
    // The first run of row y that ends after column x: a narrow part of wide art skips the
    // runs before it without walking them.
    const Run* RowFrom(int y, int x) const {
        const Run *first = RowBegin(y), *last = RowEnd(y);
        if (last - first > 8) {  // many runs are halved, a few walked
            while (last - first > 1) {
                const Run* mid = first + (last - first) / 2;
                if (mid[-1].x1 <= x)
                    first = mid;
                else
                    last = mid;
            }
        }
        while (first != RowEnd(y) && first->x1 <= x) ++first;
        return first;
    }
    // Whether row y is opaque over the columns [x0, x1).
    bool IsSolid(int y, int x0, int x1) const;
    // Whether every pixel is opaque.
    bool Opaque() const { return opaque_; }
    const std::uint32_t* Row(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    // Gives up the pixels' storage (for another copy to reuse), leaving no art.
    std::vector<std::uint32_t> TakePixels() {
        width_ = height_ = 0;
        opaque_ = false;
        runs_.clear();
        rowStart_.clear();
        return std::move(pixels_);
    }

private:
    void Index();
    void FindOpaque();
    // The runs of rows [y0, y1) onto `runs`, and where each row's begin (starts[y - y0]).
    void IndexRows(int y0, int y1, std::vector<Run>& runs, std::uint32_t* starts) const;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    std::vector<std::uint32_t> pixels_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowStart_;
};

// Where a frame is drawn: ARGB words (the alpha byte is left opaque), pitch in words.
struct Target {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
    IRect Bounds() const { return {0, 0, width, height}; }
};

// Whether the kernels below work in 32-byte lanes (AVX2) rather than 16-byte ones (SSE2); the
// bytes are the same either way. They do where the machine has them, unless turned off (by tests
// and the benchmark, between frames); on is refused where the machine lacks them. Returns what
// it was.
bool UseWideLanes(bool on);
bool WideLanes();

void Clear(const Target& target, std::uint32_t argb);
// Fills r (within clip) with the colour, blended by its alpha.
void Fill(const Target& target, const IRect& clip, const IRect& r, Tint colour);
// Copies the art's columns [0, columns) with its top-left at (x, y), within clip, times the tint.
void Blit(const Target& target, const IRect& clip, const Bitmap& art, int x, int y, Tint tint, int columns = -1);
// The premultiplied colour that Fill with this colour lays over its pixels.
std::uint32_t FillColour(Tint colour);
// Whether Blit (same arguments) lays one colour over every pixel of `area`, which it covers
// whole; `colour` is then that colour, premultiplied.
bool UniformOver(const Bitmap& art, int x, int y, int columns, const IRect& area, Tint tint, std::uint32_t& colour);
// Blends the colours (premultiplied), one over the other in order, over `area`, reading and
// writing each pixel once: the same bytes as blending them one after another. With `from`, over
// those pixels instead (area's top-left first, fromPitch words a row), as if copied in first.
void BlendColours(const Target& target, const IRect& area, const std::uint32_t* colours, size_t count,
                  const std::uint32_t* from = nullptr, int fromPitch = 0);
// Each byte of out[i] t / 256 of the way from top[i] to bottom[i] (t in 0..256), rounded to nearest
// with halves up: the second step of a bilinear sample, a row at a time.
void MixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, int n, std::uint32_t t);
// Where pixels [x, x + n) of row y fall in a parallelogram with corner o and sides a and b, as
// fractions u (along a) and v (along b) of its sides, each worked out as (px * by - py * bx) / det
// and (ax * py - ay * px) / det from the pixel's centre, four at a time.
void MapRow(float ox, float oy, float ax, float ay, float bx, float by, float det, int y, int x, int n, float* u,
            float* v);
// The columns [x0, x1) of row y, within [left, right), outside which the parallelogram has no
// pixel centre for certain (a pixel or two to spare either way).
void MapSpan(float ox, float oy, float ax, float ay, float bx, float by, int y, int left, int right, int& x0, int& x1);
// Bilinear samples of the art at the fractions (u[i], v[i]) of its sides, for each i in [0, n) that
// lies in [0, 1] both ways (the others are left as they are): positions in 1/256 texels rounded
// down, clamped to the edges, whole-number weights, each byte rounded to nearest.
void SampleAt(const Bitmap& art, const float* u, const float* v, int n, std::uint32_t* out);
// Maps the art onto the parallelogram with corner o and sides a (its top edge) and b (its left
// edge), within clip; each pixel sampled back into the art.
void BlitMapped(const Target& target, const IRect& clip, const Bitmap& art, float ox, float oy, float ax, float ay,
                float bx, float by, Tint tint);
// What BlitMapped (same arguments) lays over `area`: nothing at all, one colour over every pixel
// (`colour`, premultiplied, blended or filled as BlitMapped does it), or a mix of texels.
enum class Laid { Nothing, One, Mixed };
Laid MappedOver(const Bitmap& art, float ox, float oy, float ax, float ay, float bx, float by, Tint tint,
                const IRect& area, std::uint32_t& colour);
// The same, each pixel worked out alone (BlitMapped's way for maps that are not numbers).
void BlitMappedPixelByPixel(const Target& target, const IRect& clip, const Bitmap& art, float ox, float oy, float ax,
                            float ay, float bx, float by, Tint tint);

}  // namespace engine::raster
