#include "platform/window/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::raster {

namespace {

constexpr std::uint32_t Opaque = 0xff000000u;

// c * k / 256 on the four bytes at once, k in 0..256.
inline std::uint32_t Scale(std::uint32_t c, std::uint32_t k) {
    const std::uint32_t rb = ((c & 0x00ff00ffu) * k >> 8) & 0x00ff00ffu;
    const std::uint32_t ag = (((c >> 8) & 0x00ff00ffu) * k) & 0xff00ff00u;
    return rb | ag;
}

// A premultiplied pixel over an opaque one.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 0xff) return s;
    std::uint32_t ia = 255 - sa;
    ia += ia >> 7;
    const std::uint32_t rb = ((d & 0x00ff00ffu) * ia >> 8) & 0x00ff00ffu;
    const std::uint32_t g = ((d & 0x0000ff00u) * ia >> 8) & 0x0000ff00u;
    return (s + rb + g) | Opaque;
}

std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// The tint as multipliers in 0..65536 per channel of premultiplied art.
struct Mul {
    std::uint32_t r, g, b, a;
    explicit Mul(Tint t)
        : r(static_cast<std::uint32_t>(t.r) * t.a * 65536u / 65025u),
          g(static_cast<std::uint32_t>(t.g) * t.a * 65536u / 65025u),
          b(static_cast<std::uint32_t>(t.b) * t.a * 65536u / 65025u),
          a(static_cast<std::uint32_t>(t.a) * 65536u / 255u) {}
    std::uint32_t Apply(std::uint32_t p) const {
        return (((p >> 24) * a >> 16) << 24) | ((((p >> 16) & 0xff) * r >> 16) << 16) |
               ((((p >> 8) & 0xff) * g >> 16) << 8) | ((p & 0xff) * b >> 16);
    }
};

}  // namespace

IRect IRect::Intersect(const IRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Bitmap Bitmap::FromRgba(const std::uint8_t* rgba, int width, int height) {
    Bitmap b;
    b.width_ = std::max(0, width);
    b.height_ = std::max(0, height);
    b.pixels_.resize(static_cast<size_t>(b.width_) * static_cast<size_t>(b.height_));
    for (size_t i = 0; i < b.pixels_.size(); ++i)
        b.pixels_[i] = Premultiply(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    b.Index();
    return b;
}

Bitmap Bitmap::FromArgb(const std::uint32_t* argb, int width, int height, int pitch) {
    Bitmap b;
    b.width_ = std::max(0, width);
    b.height_ = std::max(0, height);
    b.pixels_.resize(static_cast<size_t>(b.width_) * static_cast<size_t>(b.height_));
    for (int y = 0; y < b.height_; ++y)
        for (int x = 0; x < b.width_; ++x) {
            const std::uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)];
            b.pixels_[static_cast<size_t>(y) * static_cast<size_t>(b.width_) + static_cast<size_t>(x)] =
                Premultiply(p >> 24, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    b.Index();
    return b;
}

void Bitmap::Index() {
    runs_.clear();
    rowStart_.assign(static_cast<size_t>(height_) + 1, 0);
    for (int y = 0; y < height_; ++y) {
        rowStart_[static_cast<size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
        const std::uint32_t* row = Row(y);
        int x = 0;
        while (x < width_) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) {
                ++x;
                continue;
            }
            const bool solid = a == 0xff;
            const int start = x;
            while (x < width_ && ((row[x] >> 24) == 0xff) == solid && (row[x] >> 24) != 0) ++x;
            runs_.push_back({start, x, solid});
        }
    }
    rowStart_[static_cast<size_t>(height_)] = static_cast<std::uint32_t>(runs_.size());
}

void Clear(const Target& target, std::uint32_t argb) {
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        std::fill(row, row + target.width, argb | Opaque);
    }
}

void Fill(const Target& target, const IRect& clip, const IRect& r, Tint colour) {
    const IRect area = r.Intersect(clip).Intersect(target.Bounds());
    if (area.Empty() || colour.a == 0) return;
    const std::uint32_t s = Premultiply(colour.a, colour.r, colour.g, colour.b);
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* d = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + area.x;
        if (colour.a == 0xff) {
            std::fill(d, d + area.w, s);
        } else {
            for (int i = 0; i < area.w; ++i) d[i] = Over(s, d[i]);
        }
    }
}

void Blit(const Target& target, const IRect& clip, const Bitmap& art, int x, int y, Tint tint, int columns) {
    if (!art.Valid() || tint.a == 0) return;
    if (columns < 0 || columns > art.Width()) columns = art.Width();
    const IRect area = IRect{x, y, columns, art.Height()}.Intersect(clip).Intersect(target.Bounds());
    if (area.Empty()) return;
    const bool white = tint.IsWhite();
    const bool alphaOnly = !white && (tint.r & tint.g & tint.b) == 0xff;
    const std::uint32_t k = static_cast<std::uint32_t>(tint.a) + (tint.a >> 7);
    const Mul mul(tint);
    const int sx0 = area.x - x, sx1 = area.x + area.w - x;
    for (int dy = area.y; dy < area.y + area.h; ++dy) {
        const int sy = dy - y;
        const std::uint32_t* src = art.Row(sy);
        std::uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(dy) * target.pitch + x;
        for (const Bitmap::Run* run = art.RowBegin(sy); run != art.RowEnd(sy); ++run) {
            const int a = std::max(run->x0, sx0), b = std::min(run->x1, sx1);
            if (a >= b) continue;
            if (white) {
                if (run->solid) {
                    std::memcpy(dst + a, src + a, static_cast<size_t>(b - a) * sizeof(std::uint32_t));
                } else {
                    for (int i = a; i < b; ++i) dst[i] = Over(src[i], dst[i]);
                }
            } else if (alphaOnly) {
                for (int i = a; i < b; ++i) dst[i] = Over(Scale(src[i], k), dst[i]);
            } else {
                for (int i = a; i < b; ++i) dst[i] = Over(mul.Apply(src[i]), dst[i]);
            }
        }
    }
}

void BlitMapped(const Target& target, const IRect& clip, const Bitmap& art, float ox, float oy, float ax, float ay,
                float bx, float by, Tint tint) {
    if (!art.Valid() || tint.a == 0) return;
    const float det = ax * by - ay * bx;
    if (std::abs(det) < 1e-3f) return;  // edge on: nothing shows
    const float xs[4] = {ox, ox + ax, ox + ax + bx, ox + bx}, ys[4] = {oy, oy + ay, oy + ay + by, oy + by};
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    const IRect area = IRect{x0, y0, x1 - x0, y1 - y0}.Intersect(clip).Intersect(target.Bounds());
    if (area.Empty()) return;
    const Mul mul(tint);
    const float w = static_cast<float>(art.Width()), h = static_cast<float>(art.Height());
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        for (int x = area.x; x < area.x + area.w; ++x) {
            const float px = static_cast<float>(x) + 0.5f - ox, py = static_cast<float>(y) + 0.5f - oy;
            const float u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
            const int tx = std::min(art.Width() - 1, static_cast<int>(u * w));
            const int ty = std::min(art.Height() - 1, static_cast<int>(v * h));
            const std::uint32_t s = art.At(tx, ty);
            if ((s >> 24) == 0) continue;
            dst[x] = Over(tint.IsWhite() ? s : mul.Apply(s), dst[x]);
        }
    }
}

}  // namespace engine::raster
