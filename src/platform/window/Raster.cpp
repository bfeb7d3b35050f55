#include "platform/window/Raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/window/RasterWide.h"

namespace engine::raster {

namespace {

constexpr std::uint32_t Opaque = 0xff000000u;

bool MachineHasWideLanes() {
#if defined(PETALPAINT_WIDE_LANES)
    static const bool has = wide::Supported();
    return has;
#else
    return false;
#endif
}

// Whether the kernels take the wide lanes: -1 until first asked, then the machine's answer
// unless tests or the benchmark set it (between frames). Read on every kernel call on every
// drawing thread, so a relaxed load.
std::atomic<int> wideLanes{-1};

bool Wide() {
    int on = wideLanes.load(std::memory_order_relaxed);
    if (on < 0) {
        int unset = -1;
        wideLanes.compare_exchange_strong(unset, MachineHasWideLanes() ? 1 : 0);
        on = wideLanes.load();
    }
    return on == 1;
}

std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// A byte times k / 256, k in 0..256: the one rounding every blend uses, so the vector and the
// plain loops give the same bytes.
inline std::uint32_t Times(std::uint32_t c, std::uint32_t k) { return c * k >> 8; }
inline std::uint32_t Weight(std::uint32_t v) { return v + (v >> 7); }

// The tint as multipliers in 0..256 per byte of premultiplied art.
struct Mul {
    std::uint16_t b, g, r, a;
    explicit Mul(Tint t)
        : b(static_cast<std::uint16_t>(Weight((t.b * t.a + 127u) / 255u))),
          g(static_cast<std::uint16_t>(Weight((t.g * t.a + 127u) / 255u))),
          r(static_cast<std::uint16_t>(Weight((t.r * t.a + 127u) / 255u))),
          a(static_cast<std::uint16_t>(Weight(t.a))) {}
    // The four as 16-bit lanes, b lowest.
    std::uint64_t Lanes() const {
        return static_cast<std::uint64_t>(b) | static_cast<std::uint64_t>(g) << 16 |
               static_cast<std::uint64_t>(r) << 32 | static_cast<std::uint64_t>(a) << 48;
    }
    std::uint32_t Apply(std::uint32_t p) const {
        return (Times(p >> 24, a) << 24) | (Times((p >> 16) & 0xff, r) << 16) | (Times((p >> 8) & 0xff, g) << 8) |
               Times(p & 0xff, b);
    }
};

// A premultiplied pixel over an opaque one.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t sa = s >> 24;
    if (sa == 0xff) return s;
    const std::uint32_t ia = Weight(255 - sa);
    const auto channel = [&](int shift) {
        return std::min<std::uint32_t>(255, ((s >> shift) & 0xff) + Times((d >> shift) & 0xff, ia)) << shift;
    };
    return channel(16) | channel(8) | channel(0) | Opaque;
}

#if defined(__SSE2__)
// Four pixels' bytes as 16-bit lanes, two pixels a register.
inline __m128i Over4(__m128i slo, __m128i shi, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const auto ia = [&](__m128i s) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
        const __m128i i = _mm_sub_epi16(full, a);
        return _mm_add_epi16(i, _mm_srli_epi16(i, 7));
    };
    const __m128i dlo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia(slo)), 8);
    const __m128i dhi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia(shi)), 8);
    const __m128i out = _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi));
    return _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(Opaque)));
}
#endif

#if defined(__SSE2__)
// One colour to lay over pixels held as 16-bit lanes: its bytes, and what its alpha leaves of
// the pixel below. Each lane comes out as Over's channel, at most 255.
struct Layer {
    __m128i s, ia;
    explicit Layer(std::uint32_t colour)
        : s(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128())),
          ia(_mm_set1_epi16(static_cast<short>(Weight(255 - (colour >> 24))))) {}
    __m128i Over(__m128i d) const {
        return _mm_min_epi16(_mm_add_epi16(s, _mm_srli_epi16(_mm_mullo_epi16(d, ia), 8)), _mm_set1_epi16(255));
    }
};

// The first n (1..3) pixels of a row as the low lanes of a register, the others zero, and back:
// the last few pixels of a run go through the same four-pixel arithmetic as the whole fours.
inline __m128i LoadFew(const std::uint32_t* p, int n) {
    if (n == 1) return _mm_cvtsi32_si128(static_cast<int>(p[0]));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(p[2])));
}

inline void StoreFew(std::uint32_t* p, __m128i v, int n) {
    if (n == 1) {
        p[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) p[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

// Up to four pixels through a four-pixel step, by way of a scratch of four for the last few of
// a row: the same arithmetic as the whole fours.
template <class Step>
inline void Tail(std::uint32_t* dst, const std::uint32_t* src, int n, const Step& step) {
    alignas(16) std::uint32_t d[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) d[i] = dst[i];
    if (src != nullptr)
        for (int i = 0; i < n; ++i) s[i] = src[i];
    step(reinterpret_cast<__m128i*>(d), reinterpret_cast<const __m128i*>(s));
    for (int i = 0; i < n; ++i) dst[i] = d[i];
}
#endif

#if defined(__SSE2__)
// Four pixels of art, times the tint's multipliers k when Tinted, over d (not read unless Below).
template <bool Tinted, bool Below>
void BlendArt(std::uint32_t* dst, const std::uint32_t* src, int n, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    const auto blend = [&](__m128i s, __m128i d) {
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if constexpr (Tinted) {
            slo = _mm_srli_epi16(_mm_mullo_epi16(slo, k), 8);
            shi = _mm_srli_epi16(_mm_mullo_epi16(shi, k), 8);
        }
        if constexpr (Below) return Over4(slo, shi, d);
        return _mm_or_si128(_mm_packus_epi16(slo, shi), _mm_set1_epi32(static_cast<int>(Opaque)));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(
            d, blend(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), Below ? _mm_loadu_si128(d) : zero));
    }
    if (i < n) StoreFew(dst + i, blend(LoadFew(src + i, n - i), Below ? LoadFew(dst + i, n - i) : zero), n - i);
}
#endif

// The row kernels in 16-byte lanes.
namespace narrow {

// dst[i] = Over(src[i] times the tint, dst[i]); a white tint leaves the art as it is. Opaque: the
// run's art and the tint are both opaque, so every pixel comes out opaque and dst is not read.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n, const Mul& mul, bool white, bool opaque) {
#if defined(__SSE2__)
    const __m128i k = _mm_set1_epi64x(static_cast<long long>(mul.Lanes()));
    if (white)
        BlendArt<false, true>(dst, src, n, k);
    else if (opaque)
        BlendArt<true, false>(dst, src, n, k);
    else
        BlendArt<true, true>(dst, src, n, k);
#else
    static_cast<void>(opaque);
    for (int i = 0; i < n; ++i) dst[i] = Over(white ? src[i] : mul.Apply(src[i]), dst[i]);
#endif
}

void FillRow(std::uint32_t* dst, std::uint32_t s, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(s));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), c);
#endif
    for (; i < n; ++i) dst[i] = s;
}

// dst[i] = Over(s, dst[i]) for one colour.
void BlendRow(std::uint32_t* dst, std::uint32_t s, int n) {
#if defined(__SSE2__)
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(s)), _mm_setzero_si128());
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, Over4(c, c, _mm_loadu_si128(d)));
    }
    if (i < n) StoreFew(dst + i, Over4(c, c, LoadFew(dst + i, n - i)), n - i);
#else
    for (int i = 0; i < n; ++i) dst[i] = Over(s, dst[i]);
#endif
}

}  // namespace narrow

// The row kernels a loop over many runs calls, the lanes chosen once for the whole loop: not again
// at each run, and no constants of the other lanes' kept across the calls.
struct NarrowRows {
    static void Fill(std::uint32_t* dst, std::uint32_t s, int n) { narrow::FillRow(dst, s, n); }
    static void Blend(std::uint32_t* dst, std::uint32_t s, int n) { narrow::BlendRow(dst, s, n); }
    static void Blend(std::uint32_t* dst, const std::uint32_t* src, int n, const Mul& mul, bool white, bool opaque) {
        narrow::BlendRow(dst, src, n, mul, white, opaque);
    }
};

#if defined(PETALPAINT_WIDE_LANES)
struct WideRows {
    static void Fill(std::uint32_t* dst, std::uint32_t s, int n) { wide::FillRow(dst, s, n); }
    static void Blend(std::uint32_t* dst, std::uint32_t s, int n) { wide::BlendRow(dst, s, n); }
    static void Blend(std::uint32_t* dst, const std::uint32_t* src, int n, const Mul& mul, bool white, bool opaque) {
        wide::BlendRow(dst, src, n, mul.Lanes(), white, opaque);
    }
};
#endif

// Calls loop(rows) with the row kernels of the lanes in use.
template <class Loop>
void WithRows(const Loop& loop) {
#if defined(PETALPAINT_WIDE_LANES)
    if (Wide()) {
        loop(WideRows{});
        return;
    }
#endif
    loop(NarrowRows{});
}

void FillRow(std::uint32_t* dst, std::uint32_t s, int n) {
    WithRows([&](auto rows) { rows.Fill(dst, s, n); });
}

void BlendRow(std::uint32_t* dst, std::uint32_t s, int n) {
    WithRows([&](auto rows) { rows.Blend(dst, s, n); });
}

// The first pixel at or after x that is not clear.
int SkipClear(const std::uint32_t* row, int x, int width) {
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, zero)) != 0xffff) break;
    }
#endif
    while (x < width && row[x] >> 24 == 0) ++x;
    return x;
}

// The end of the run starting at x: pixels as solid (or soft, neither clear nor solid) as the
// first; uniform stays true while each is the first's colour.
int ExtendRun(const std::uint32_t* row, int x, int width, bool solid, bool& uniform) {
    const std::uint32_t first = row[x];
    const auto same = [solid](std::uint32_t p) {
        const std::uint32_t a = p >> 24;
        return solid ? a == 0xff : a != 0 && a != 0xff;
    };
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u)), zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi32(static_cast<int>(first));
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i a = _mm_and_si128(p, alpha);
        const int full = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha));
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        if (solid ? full != 0xffff : (full | clear) != 0) break;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, colour)) != 0xffff) uniform = false;
    }
#endif
    for (; x < width && same(row[x]); ++x)
        if (row[x] != first) uniform = false;
    return x;
}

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

Bitmap Bitmap::FromPremultiplied(std::vector<std::uint32_t> pixels, int width, int height) {
    Bitmap b;
    b.width_ = std::max(0, width);
    b.height_ = std::max(0, height);
    b.pixels_ = std::move(pixels);
    b.pixels_.resize(static_cast<size_t>(b.width_) * static_cast<size_t>(b.height_));
    b.Index();
    return b;
}

bool Bitmap::IsSolid(int y, int x0, int x1) const {
    for (const Run* run = RowFrom(y, x0); run != RowEnd(y); ++run)
        if (run->x1 > x0) return run->solid && run->x0 <= x0 && run->x1 >= x1;
    return false;
}

void Bitmap::IndexRows(int y0, int y1, std::vector<Run>& runs, std::uint32_t* starts) const {
    for (int y = y0; y < y1; ++y) {
        starts[y - y0] = static_cast<std::uint32_t>(runs.size());
        const std::uint32_t* row = Row(y);
        int x = 0;
        while (x < width_) {
            x = SkipClear(row, x, width_);
            if (x >= width_) break;
            const bool solid = row[x] >> 24 == 0xff;
            const int start = x;
            bool uniform = true;
            x = ExtendRun(row, x, width_, solid, uniform);
            runs.push_back({start, x, solid, uniform, row[start]});
        }
    }
}

void Bitmap::Index() {
    runs_.clear();
    rowStart_.assign(static_cast<size_t>(height_) + 1, 0);
    IndexRows(0, height_, runs_, rowStart_.data());
    rowStart_[static_cast<size_t>(height_)] = static_cast<std::uint32_t>(runs_.size());
    FindOpaque();
}

void Bitmap::FindOpaque() {
    // One opaque run a row, each as wide as the art.
    opaque_ = height_ > 0 && runs_.size() == static_cast<size_t>(height_) &&
              std::all_of(runs_.begin(), runs_.end(),
                          [this](const Run& run) { return run.solid && run.x0 == 0 && run.x1 == width_; });
}

Bitmap Bitmap::FromPremultiplied(std::vector<std::uint32_t> pixels, int width, int height, const Parts& parts,
                                 int count) {
    Bitmap b;
    b.width_ = std::max(0, width);
    b.height_ = std::max(0, height);
    b.pixels_ = std::move(pixels);
    b.pixels_.resize(static_cast<size_t>(b.width_) * static_cast<size_t>(b.height_));
    count = std::clamp(count, 1, std::max(1, b.height_));
    if (count == 1) {
        b.Index();
        return b;
    }
    // Each band of rows finds its runs on its own; then they are laid end to end, the same list
    // as one pass finds.
    std::vector<std::vector<Run>> bands(static_cast<size_t>(count));
    b.rowStart_.assign(static_cast<size_t>(b.height_) + 1, 0);
    const auto rows = [&b, count](int k) { return static_cast<int>(static_cast<long long>(b.height_) * k / count); };
    parts(count, [&](int k) {
        b.IndexRows(rows(k), rows(k + 1), bands[static_cast<size_t>(k)], &b.rowStart_[static_cast<size_t>(rows(k))]);
    });
    size_t total = 0;
    for (const auto& band : bands) total += band.size();
    b.runs_.reserve(total);
    for (int k = 0; k < count; ++k) {
        const auto offset = static_cast<std::uint32_t>(b.runs_.size());
        for (int y = rows(k); y < rows(k + 1); ++y) b.rowStart_[static_cast<size_t>(y)] += offset;
        const auto& band = bands[static_cast<size_t>(k)];
        b.runs_.insert(b.runs_.end(), band.begin(), band.end());
    }
    b.rowStart_[static_cast<size_t>(b.height_)] = static_cast<std::uint32_t>(b.runs_.size());
    b.FindOpaque();
    return b;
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
            FillRow(d, s, area.w);
        } else {
            BlendRow(d, s, area.w);
        }
    }
}

void Blit(const Target& target, const IRect& clip, const Bitmap& art, int x, int y, Tint tint, int columns) {
    if (!art.Valid() || tint.a == 0) return;
    if (columns < 0 || columns > art.Width()) columns = art.Width();
    const IRect area = IRect{x, y, columns, art.Height()}.Intersect(clip).Intersect(target.Bounds());
    if (area.Empty()) return;
    const bool white = tint.IsWhite();
    const Mul mul(tint);
    const int sx0 = area.x - x, sx1 = area.x + area.w - x;
    WithRows([&](auto rows) {
        for (int dy = area.y; dy < area.y + area.h; ++dy) {
            const int sy = dy - y;
            const std::uint32_t* src = art.Row(sy);
            std::uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(dy) * target.pitch + x;
            for (const Bitmap::Run* run = art.RowFrom(sy, sx0); run != art.RowEnd(sy) && run->x0 < sx1; ++run) {
                const int a = std::max(run->x0, sx0), b = std::min(run->x1, sx1);
                if (a >= b) continue;
                if (run->uniform) {
                    const std::uint32_t colour = white ? run->colour : mul.Apply(run->colour);
                    if ((colour >> 24) == 0xff)
                        rows.Fill(dst + a, colour, b - a);
                    else
                        rows.Blend(dst + a, colour, b - a);
                } else if (white && run->solid)
                    std::memcpy(dst + a, src + a, static_cast<size_t>(b - a) * sizeof(std::uint32_t));
                else
                    rows.Blend(dst + a, src + a, b - a, mul, white, run->solid && tint.a == 0xff);
            }
        }
    });
}

std::uint32_t FillColour(Tint colour) { return Premultiply(colour.a, colour.r, colour.g, colour.b); }

bool UseWideLanes(bool on) {
    const bool was = Wide();
    wideLanes.store(on && MachineHasWideLanes() ? 1 : 0);
    return was;
}

bool WideLanes() { return Wide(); }

bool UniformOver(const Bitmap& art, int x, int y, int columns, const IRect& area, Tint tint, std::uint32_t& colour) {
    if (!art.Valid() || tint.a == 0 || area.Empty()) return false;
    if (columns < 0 || columns > art.Width()) columns = art.Width();
    const int sx0 = area.x - x, sx1 = area.x + area.w - x;
    if (sx0 < 0 || sx1 > columns || area.y < y || area.y + area.h > y + art.Height()) return false;
    std::uint32_t found = 0;
    for (int sy = area.y - y; sy < area.y + area.h - y; ++sy) {
        const Bitmap::Run* run = art.RowFrom(sy, sx0);
        if (run == art.RowEnd(sy) || run->x0 > sx0 || run->x1 < sx1 || !run->uniform) return false;
        if (sy != area.y - y && run->colour != found) return false;
        found = run->colour;
    }
    colour = tint.IsWhite() ? found : Mul(tint).Apply(found);
    return true;
}

void BlendColours(const Target& target, const IRect& area, const std::uint32_t* colours, size_t count,
                  const std::uint32_t* from, int fromPitch) {
    const IRect r = area.Intersect(target.Bounds());
    if (r.Empty() || count == 0) return;
    // Row y of the pixels the layers go over: the target's own, or those given.
    const auto below = [&](int y) {
        return from == nullptr ? target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + r.x
                               : from + static_cast<ptrdiff_t>(y - area.y) * fromPitch + (r.x - area.x);
    };
#if defined(__SSE2__)
    constexpr size_t kMost = 8;
#if defined(PETALPAINT_WIDE_LANES)
    if (count <= kMost && Wide()) {
        const std::ptrdiff_t belowPitch = from == nullptr ? target.pitch : fromPitch;
        wide::BlendColours(target.pixels + static_cast<ptrdiff_t>(r.y) * target.pitch + r.x, target.pitch, below(r.y),
                           belowPitch, r.w, r.h, colours, count);
        return;
    }
#endif
    if (count <= kMost) {
        std::array<Layer, kMost> layers{Layer(0), Layer(0), Layer(0), Layer(0), Layer(0), Layer(0), Layer(0), Layer(0)};
        for (size_t k = 0; k < count; ++k) layers[k] = Layer(colours[k]);
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(Opaque));
        // The layers one after another with the pixels kept as 16-bit lanes between them: each
        // lane as Over gives it (only the alpha lanes differ, and they come out opaque).
        const auto blend = [&](__m128i v) {
            __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
            for (size_t k = 0; k < count; ++k) {
                lo = layers[k].Over(lo);
                hi = layers[k].Over(hi);
            }
            return _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
        };
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::uint32_t* d = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + r.x;
            const std::uint32_t* source = below(y);
            if (y + RowsAhead < r.y + r.h) {
                FetchAhead(below(y + RowsAhead), r.w);
                FetchAhead(d + RowsAhead * target.pitch, r.w);
            }
            // Four pixels of one colour under the layers come out as the last such four did.
            __m128i lastIn = _mm_setzero_si128(), lastOut = _mm_setzero_si128();
            bool known = false;
            int i = 0;
            for (; i + 4 <= r.w; i += 4) {
                __m128i* at = reinterpret_cast<__m128i*>(d + i);
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
                if (known && _mm_movemask_epi8(_mm_cmpeq_epi32(v, lastIn)) == 0xffff) {
                    _mm_storeu_si128(at, lastOut);
                    continue;
                }
                const __m128i out = blend(v);
                _mm_storeu_si128(at, out);
                if (_mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_shuffle_epi32(v, 0))) == 0xffff) {
                    lastIn = v;
                    lastOut = out;
                    known = true;
                }
            }
            if (i < r.w)
                Tail(d + i, source + i, r.w - i,
                     [&](__m128i* at, const __m128i* under) { _mm_storeu_si128(at, blend(_mm_loadu_si128(under))); });
        }
        return;
    }
#endif
    // As many passes as colours, each as one Fill would make it.
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::uint32_t* d = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + r.x;
        if (from != nullptr) std::memcpy(d, below(y), static_cast<size_t>(r.w) * sizeof(std::uint32_t));
        for (size_t k = 0; k < count; ++k) BlendRow(d, colours[k], r.w);
    }
}

void MixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, int n, std::uint32_t t) {
    // Nothing of the second row: the first as it is (the rounding gives it back unchanged).
    if (t == 0 || top == bottom) {
        std::memcpy(out, top, static_cast<size_t>(std::max(0, n)) * sizeof(std::uint32_t));
        return;
    }
#if defined(PETALPAINT_WIDE_LANES)
    if (Wide()) {
        wide::MixRows(out, top, bottom, n, t);
        return;
    }
#endif
    int i = 0;
#if defined(__SSE2__)
    // Every sum fits 16 bits: at most 255 * 256 + 128.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i kt = _mm_set1_epi16(static_cast<short>(t)), ks = _mm_set1_epi16(static_cast<short>(256 - t));
    const auto mix = [&](__m128i p, __m128i q) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, ks), _mm_mullo_epi16(q, kt)), half), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        const __m128i lo = mix(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8)
            v |= ((((top[i] >> shift) & 0xffu) * (256 - t) + ((bottom[i] >> shift) & 0xffu) * t + 128) >> 8) << shift;
        out[i] = v;
    }
}

namespace {

// A position in 1/256 texels, rounded down.
int Fixed(float v) {
    const float f = v * 256.0f;
    const int i = static_cast<int>(f);
    return static_cast<float>(i) > f ? i - 1 : i;
}

// Each byte t / 256 of the way from p to q, rounded.
std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t t) {
    const std::uint32_t rb = ((p & 0x00ff00ffu) * (256 - t) + (q & 0x00ff00ffu) * t + 0x00800080u) >> 8;
    const std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * (256 - t) + ((q >> 8) & 0x00ff00ffu) * t + 0x00800080u;
    return (rb & 0x00ff00ffu) | (ag & 0xff00ff00u);
}

}  // namespace

void SampleAt(const Bitmap& art, const float* u, const float* v, int n, std::uint32_t* out) {
#if defined(PETALPAINT_WIDE_LANES)
    // The wide lanes find texels by their index in the art's pixels.
    if (Wide() && static_cast<long long>(art.Width()) * art.Height() <= INT_MAX) {
        wide::SampleAt(art, u, v, n, out);
        return;
    }
#endif
    const float sw = static_cast<float>(art.Width()), sh = static_cast<float>(art.Height());
    const int lastX = art.Width() - 1, lastY = art.Height() - 1;
    // The four texels and two weights of sample i.
    struct Texels {
        std::uint32_t a, b, c, d, tx, ty;
    };
    const auto texels = [&](int fx, int fy) {
        const int x0 = fx >> 8, y0 = fy >> 8;
        const int xa = std::clamp(x0, 0, lastX), xb = std::clamp(x0 + 1, 0, lastX);
        const std::uint32_t* top = art.Row(std::clamp(y0, 0, lastY));
        const std::uint32_t* bottom = art.Row(std::clamp(y0 + 1, 0, lastY));
        return Texels{top[xa],
                      top[xb],
                      bottom[xa],
                      bottom[xb],
                      static_cast<std::uint32_t>(fx & 0xff),
                      static_cast<std::uint32_t>(fy & 0xff)};
    };
    const auto inside = [](float f) { return f >= 0.0f && f <= 1.0f; };  // not a number: outside
    int i = 0;
#if defined(__SSE2__)
    // Four samples' mixes at once, in 16-bit lanes: every sum fits (at most 255 * 256 + 128).
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), full = _mm_set1_epi16(256);
    const auto mix = [&](__m128i p, __m128i q, __m128i tlo, __m128i thi) {
        const auto lanes = [&](__m128i a, __m128i b, __m128i t) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, t)), _mm_mullo_epi16(b, t)), half),
                8);
        };
        return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero), tlo),
                                lanes(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero), thi));
    };
    const __m128 k256 = _mm_set1_ps(256.0f), halfTexel = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f);
    const __m128 scaleX = _mm_set1_ps(sw), scaleY = _mm_set1_ps(sh);
    const __m128i byte = _mm_set1_epi32(0xff), step = _mm_set1_epi32(1);
    // Fixed and std::clamp four at a time: the same whole numbers.
    const auto fixed = [&](__m128 f) {
        f = _mm_mul_ps(_mm_sub_ps(f, halfTexel), k256);
        const __m128i t = _mm_cvttps_epi32(f);
        return _mm_add_epi32(t, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(t), f)));
    };
    const auto clamp = [&](__m128i x, __m128i last) {
        x = _mm_and_si128(x, _mm_cmpgt_epi32(x, zero));
        const __m128i over = _mm_cmpgt_epi32(x, last);
        return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, x));
    };
    // Each sample's weight in the four lanes of its pixel, for the pixels of a half.
    const auto spread = [](__m128i t, bool high) {
        const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(t, t), _mm_packs_epi32(t, t));
        return high ? _mm_unpackhi_epi32(pairs, pairs) : _mm_unpacklo_epi32(pairs, pairs);
    };
    const __m128i lastXs = _mm_set1_epi32(lastX), lastYs = _mm_set1_epi32(lastY);
    for (; i + 4 <= n; i += 4) {
        const __m128 fu = _mm_loadu_ps(u + i), fv = _mm_loadu_ps(v + i);
        const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(fu, _mm_setzero_ps()), _mm_cmple_ps(fu, one)),
                                     _mm_and_ps(_mm_cmpge_ps(fv, _mm_setzero_ps()), _mm_cmple_ps(fv, one)));
        const int shown = _mm_movemask_ps(in);
        if (shown == 0) continue;
        // Samples outside read the first texel, and are not kept.
        const __m128i fx = _mm_and_si128(fixed(_mm_mul_ps(fu, scaleX)), _mm_castps_si128(in));
        const __m128i fy = _mm_and_si128(fixed(_mm_mul_ps(fv, scaleY)), _mm_castps_si128(in));
        const __m128i x0 = _mm_srai_epi32(fx, 8), y0 = _mm_srai_epi32(fy, 8);
        alignas(16) std::int32_t xa[4], xb[4], ya[4], yb[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(xa), clamp(x0, lastXs));
        _mm_store_si128(reinterpret_cast<__m128i*>(xb), clamp(_mm_add_epi32(x0, step), lastXs));
        _mm_store_si128(reinterpret_cast<__m128i*>(ya), clamp(y0, lastYs));
        _mm_store_si128(reinterpret_cast<__m128i*>(yb), clamp(_mm_add_epi32(y0, step), lastYs));
        const auto texel = [&](const std::int32_t* ys, const std::int32_t* xs, int j) {
            return static_cast<int>(art.Row(ys[j])[xs[j]]);
        };
        const auto four = [&](const std::int32_t* ys, const std::int32_t* xs) {
            return _mm_set_epi32(texel(ys, xs, 3), texel(ys, xs, 2), texel(ys, xs, 1), texel(ys, xs, 0));
        };
        const __m128i tx = _mm_and_si128(fx, byte), ty = _mm_and_si128(fy, byte);
        const __m128i txlo = spread(tx, false), txhi = spread(tx, true);
        const __m128i top = mix(four(ya, xa), four(ya, xb), txlo, txhi);
        const __m128i bottom = mix(four(yb, xa), four(yb, xb), txlo, txhi);
        const __m128i result = mix(top, bottom, spread(ty, false), spread(ty, true));
        if (shown == 0xf) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
            continue;
        }
        alignas(16) std::uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), result);
        for (int j = 0; j < 4; ++j)
            if ((shown >> j & 1) != 0) out[i + j] = lanes[j];
    }
#endif
    for (; i < n; ++i) {
        if (!inside(u[i]) || !inside(v[i])) continue;
        const Texels t = texels(Fixed(u[i] * sw - 0.5f), Fixed(v[i] * sh - 0.5f));
        out[i] = Mix(Mix(t.a, t.b, t.tx), Mix(t.c, t.d, t.tx), t.ty);
    }
}

void MapRow(float ox, float oy, float ax, float ay, float bx, float by, float det, int y, int x, int n, float* u,
            float* v) {
#if defined(PETALPAINT_WIDE_LANES)
    if (Wide()) {
        wide::MapRow(ox, oy, ax, ay, bx, by, det, y, x, n, u, v);
        return;
    }
#endif
    const float py = static_cast<float>(y) + 0.5f - oy;
    int i = 0;
#if defined(__SSE2__)
    // The same operations in the same order as the plain loop: the same floats, bit for bit.
    const __m128i step = _mm_set_epi32(3, 2, 1, 0);
    const __m128 half = _mm_set1_ps(0.5f), vox = _mm_set1_ps(ox), vpy = _mm_set1_ps(py);
    const __m128 vax = _mm_set1_ps(ax), vay = _mm_set1_ps(ay), vbx = _mm_set1_ps(bx), vby = _mm_set1_ps(by);
    const __m128 vdet = _mm_set1_ps(det);
    const __m128 pybx = _mm_mul_ps(vpy, vbx), axpy = _mm_mul_ps(vax, vpy);
    for (; i + 4 <= n; i += 4) {
        const __m128 fx = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x + i), step));
        const __m128 px = _mm_sub_ps(_mm_add_ps(fx, half), vox);
        _mm_storeu_ps(u + i, _mm_div_ps(_mm_sub_ps(_mm_mul_ps(px, vby), pybx), vdet));
        _mm_storeu_ps(v + i, _mm_div_ps(_mm_sub_ps(axpy, _mm_mul_ps(vay, px)), vdet));
    }
#endif
    for (; i < n; ++i) {
        const float px = static_cast<float>(x + i) + 0.5f - ox;
        u[i] = (px * by - py * bx) / det;
        v[i] = (ax * py - ay * px) / det;
    }
}

void MapSpan(float ox, float oy, float ax, float ay, float bx, float by, int y, int left, int right, int& x0, int& x1) {
    x0 = left;
    x1 = right;
    const double det = static_cast<double>(ax) * by - static_cast<double>(ay) * bx;
    if (det == 0.0) return;
    const double py = y + 0.5 - oy;
    // u and v along the row are lines in px: each in [0, 1] over one interval of px.
    double lo = -1e18, hi = 1e18;
    const double pxLeft = left + 0.5 - ox, pxRight = right - 0.5 - ox;
    const auto within = [&](double slope, double at0) {
        // Nearly level along the row, the float test's rounding can move where it crosses an edge
        // by far more than the spare pixels: then the row is either out or left whole to that test.
        if (std::abs(slope) * (pxRight - pxLeft) < 1e-2) {
            const double a = at0 + slope * pxLeft, b = at0 + slope * pxRight;
            if ((a < -1e-3 && b < -1e-3) || (a > 1.0 + 1e-3 && b > 1.0 + 1e-3)) lo = 1e18;
            return;
        }
        double a = -at0 / slope, b = (1.0 - at0) / slope;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    within(by / det, -py * bx / det);
    within(-ay / det, ax * py / det);
    if (lo > hi) {
        x1 = x0;
        return;
    }
    // px is the pixel's centre less ox.
    const double first = std::floor(lo + ox - 0.5) - 2.0, last = std::ceil(hi + ox - 0.5) + 3.0;
    if (!std::isfinite(first) || !std::isfinite(last)) return;  // not a number: every pixel is tested
    x0 = static_cast<int>(std::clamp(first, static_cast<double>(left), static_cast<double>(right)));
    x1 = static_cast<int>(std::clamp(last, static_cast<double>(x0), static_cast<double>(right)));
}

namespace {

// Where a pixel centre of one row falls in a mapped quad's art, worked out as MapRow works it
// out: the texel's column and row, -1 before the art's first and its size past its last.
struct RowMap {
    float ox, ax, ay, bx, by, det, w, h;
    int width, height;
    float py = 0.0f, pybx = 0.0f, axpy = 0.0f;
    // Along the row each fraction is a line in x: the pixel where it would reach a texel's edge
    // is edge * perTexel + at0 (a guess, for each texel column and row).
    double uPerTexel = 0.0, uAt0 = 0.0, vPerTexel = 0.0, vAt0 = 0.0;
    bool uMoves = false, vMoves = false, uRises = false, vRises = false;
    double overBy = 0.0, overAy = 0.0, half = 0.0;

    RowMap(float ox_, float ax_, float ay_, float bx_, float by_, float det_, int width_, int height_)
        : ox(ox_),
          ax(ax_),
          ay(ay_),
          bx(bx_),
          by(by_),
          det(det_),
          w(static_cast<float>(width_)),
          h(static_cast<float>(height_)),
          width(width_),
          height(height_) {
        // u = (px * by - pybx) / det and v = (axpy - ay * px) / det, with px = x + 0.5 - ox.
        uMoves = by != 0.0f;
        vMoves = ay != 0.0f;
        uRises = (by > 0.0f) == (det > 0.0f);
        vRises = (ay < 0.0f) == (det > 0.0f);
        half = 0.5 - static_cast<double>(ox);
        if (uMoves) {
            overBy = 1.0 / by;
            uPerTexel = static_cast<double>(det) * overBy / width;
        }
        if (vMoves) {
            overAy = 1.0 / ay;
            vPerTexel = -static_cast<double>(det) * overAy / height;
        }
    }

    struct Cell {
        int tx, ty;
        bool operator==(const Cell&) const = default;
    };
    void Row(int y, float oy) {
        py = static_cast<float>(y) + 0.5f - oy;
        pybx = py * bx;
        axpy = ax * py;
        uAt0 = static_cast<double>(pybx) * overBy - half;
        vAt0 = static_cast<double>(axpy) * overAy - half;
    }
    Cell At(int x) const {
        const float px = static_cast<float>(x) + 0.5f - ox;
        const float u = (px * by - pybx) / det, v = (axpy - ay * px) / det;
        const auto cell = [](float f, float size, int count) {
            if (f < 0.0f) return -1;
            if (!(f < 1.0f)) return count;
            return std::min(count - 1, static_cast<int>(f * size));
        };
        return {cell(u, w, width), cell(v, h, height)};
    }
    // The last pixel of the run of x, guessed from the lines: before the first texel edge either
    // fraction reaches next.
    int GuessEnd(int x, const Cell& c, int last) const {
        double end = static_cast<double>(last) + 1.0;
        const auto limit = [&](bool moves, bool rises, double perTexel, double at0, int cell, int count) {
            if (!moves) return;
            if (rises ? cell >= count : cell < 0) return;
            const int edge = rises ? cell + 1 : cell;
            end = std::min(end, static_cast<double>(edge) * perTexel + at0);
        };
        limit(uMoves, uRises, uPerTexel, uAt0, c.tx, width);
        limit(vMoves, vRises, vPerTexel, vAt0, c.ty, height);
        // The first pixel centre at or past the edge begins the next run.
        if (!(end > static_cast<double>(x))) return x;
        const int whole = static_cast<int>(end);
        return (static_cast<double>(whole) < end ? whole + 1 : whole) - 1;
    }
    // The last pixel in [x, last] whose cell is c, the cell of x, and the cell after it. The
    // cells along a row only ever step one way (each rounding keeps the order), so those of c
    // are one run.
    int RunEnd(int x, const Cell& c, int last, Cell& next) const {
        int lo = x, hi = last + 1;  // lo is in the run, hi past it (or past the row)
        bool nextKnown = false;
        const auto past = [&](int at) {
            const Cell found = At(at);
            if (found == c) return false;
            if (at == lo + 1) {
                next = found;
                nextKnown = true;
            }
            return true;
        };
        if (const int guess = std::min(GuessEnd(x, c, last), last); guess > lo) {
            if (!past(guess))
                lo = guess;
            else
                hi = guess;
        }
        if (lo + 1 < hi && past(lo + 1)) return lo;
        // Gallop out from lo, then halve.
        if (lo + 1 < hi) ++lo;
        for (int step = 1; lo + step < hi; step *= 2) {
            if (past(lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
        while (lo + 1 < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (past(mid))
                hi = mid;
            else
                lo = mid;
        }
        if (!nextKnown && lo < last) next = At(lo + 1);
        return lo;
    }
};

// The pixels a parallelogram may touch, within clip.
IRect MappedArea(const Target& target, const IRect& clip, float ox, float oy, float ax, float ay, float bx, float by) {
    const float xs[4] = {ox, ox + ax, ox + ax + bx, ox + bx}, ys[4] = {oy, oy + ay, oy + ay + by, oy + by};
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    const IRect area = IRect{x0, y0, x1 - x0, y1 - y0}.Intersect(clip).Intersect(target.Bounds());
    return area;
}

}  // namespace

void BlitMappedPixelByPixel(const Target& target, const IRect& clip, const Bitmap& art, float ox, float oy, float ax,
                            float ay, float bx, float by, Tint tint) {
    if (!art.Valid() || tint.a == 0) return;
    const float det = ax * by - ay * bx;
    if (std::abs(det) < 1e-3f) return;  // edge on: nothing shows
    const IRect area = MappedArea(target, clip, ox, oy, ax, ay, bx, by);
    if (area.Empty()) return;
    const Mul mul(tint);
    const bool white = tint.IsWhite();
    const float w = static_cast<float>(art.Width()), h = static_cast<float>(art.Height());
    // Kept per thread: a frame blits many mapped quads, on several workers.
    static thread_local std::vector<float> us, vs;
    us.resize(static_cast<size_t>(area.w));
    vs.resize(static_cast<size_t>(area.w));
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
        int from = 0, to = 0;
        MapSpan(ox, oy, ax, ay, bx, by, y, area.x, area.x + area.w, from, to);
        if (from >= to) continue;
        MapRow(ox, oy, ax, ay, bx, by, det, y, from, to - from, us.data(), vs.data());
        int x = from;
#if defined(__SSE2__)
        // Four pixels at once: a pixel outside the art or on a clear texel keeps what it shows.
        const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), vw = _mm_set1_ps(w), vh = _mm_set1_ps(h);
        const __m128i lastX = _mm_set1_epi32(art.Width() - 1), lastY = _mm_set1_epi32(art.Height() - 1);
        const __m128i k = _mm_set_epi16(static_cast<short>(mul.a), static_cast<short>(mul.r), static_cast<short>(mul.g),
                                        static_cast<short>(mul.b), static_cast<short>(mul.a), static_cast<short>(mul.r),
                                        static_cast<short>(mul.g), static_cast<short>(mul.b));
        const __m128i izero = _mm_setzero_si128();
        const auto least = [](__m128i a, __m128i b) {
            const __m128i less = _mm_cmplt_epi32(a, b);
            return _mm_or_si128(_mm_and_si128(less, a), _mm_andnot_si128(less, b));
        };
        for (; x + 4 <= to; x += 4) {
            const __m128 u = _mm_loadu_ps(&us[static_cast<size_t>(x - from)]);
            const __m128 v = _mm_loadu_ps(&vs[static_cast<size_t>(x - from)]);
            const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmplt_ps(u, one)),
                                         _mm_and_ps(_mm_cmpge_ps(v, zero), _mm_cmplt_ps(v, one)));
            const int inside = _mm_movemask_ps(in);
            if (inside == 0) continue;
            const __m128i txs = least(lastX, _mm_cvttps_epi32(_mm_mul_ps(u, vw)));
            const __m128i tys = least(lastY, _mm_cvttps_epi32(_mm_mul_ps(v, vh)));
            __m128i src;
            // Enlarged art: the four pixels often fall in one texel, read once.
            const __m128i firstX = _mm_shuffle_epi32(txs, 0), firstY = _mm_shuffle_epi32(tys, 0);
            if (inside == 0xf && _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(txs, firstX),
                                                                 _mm_cmpeq_epi32(tys, firstY))) == 0xffff) {
                src = _mm_set1_epi32(static_cast<int>(art.At(_mm_cvtsi128_si32(txs), _mm_cvtsi128_si32(tys))));
            } else {
                alignas(16) std::int32_t tx[4], ty[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(tx), txs);
                _mm_store_si128(reinterpret_cast<__m128i*>(ty), tys);
                const auto texel = [&](int j) {
                    return static_cast<int>((inside >> j & 1) != 0 ? art.At(tx[j], ty[j]) : 0u);
                };
                src = _mm_set_epi32(texel(3), texel(2), texel(1), texel(0));
            }
            // Clear texels and pixels outside: their lanes keep the pixel as it was.
            const __m128i keep = _mm_cmpeq_epi32(_mm_srli_epi32(src, 24), izero);
            if (_mm_movemask_epi8(keep) == 0xffff) continue;
            __m128i slo = _mm_unpacklo_epi8(src, izero), shi = _mm_unpackhi_epi8(src, izero);
            if (!white) {
                slo = _mm_srli_epi16(_mm_mullo_epi16(slo, k), 8);
                shi = _mm_srli_epi16(_mm_mullo_epi16(shi, k), 8);
            }
            __m128i* at = reinterpret_cast<__m128i*>(dst + x);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i out = Over4(slo, shi, d);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, out)));
        }
#endif
        for (; x < to; ++x) {
            const float u = us[static_cast<size_t>(x - from)], v = vs[static_cast<size_t>(x - from)];
            if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) continue;  // outside, or not a number
            const int tx = std::min(art.Width() - 1, static_cast<int>(u * w));
            const int ty = std::min(art.Height() - 1, static_cast<int>(v * h));
            const std::uint32_t s = art.At(tx, ty);
            if ((s >> 24) == 0) continue;
            dst[x] = Over(white ? s : mul.Apply(s), dst[x]);
        }
    }
}

void BlitMapped(const Target& target, const IRect& clip, const Bitmap& art, float ox, float oy, float ax, float ay,
                float bx, float by, Tint tint) {
    if (!art.Valid() || tint.a == 0) return;
    const float det = ax * by - ay * bx;
    if (std::abs(det) < 1e-3f) return;  // edge on: nothing shows
    for (float f : {ox, oy, ax, ay, bx, by, det})
        if (!std::isfinite(f)) {
            BlitMappedPixelByPixel(target, clip, art, ox, oy, ax, ay, bx, by, tint);
            return;
        }
    const IRect area = MappedArea(target, clip, ox, oy, ax, ay, bx, by);
    if (area.Empty()) return;
    const Mul mul(tint);
    const bool white = tint.IsWhite();
    // Each row is cut into runs of pixels that fall in one texel, found by their ends; a run is
    // blended as one colour, the same bytes as texel by texel.
    RowMap map(ox, ax, ay, bx, by, det, art.Width(), art.Height());
    const int last = area.x + area.w - 1;
    WithRows([&](auto rows) {
        for (int y = area.y; y < area.y + area.h; ++y) {
            std::uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch;
            map.Row(y, oy);
            RowMap::Cell next = map.At(area.x);
            for (int x = area.x; x <= last;) {
                const RowMap::Cell c = next;
                const int end = map.RunEnd(x, c, last, next);
                if (c.tx >= 0 && c.tx < art.Width() && c.ty >= 0 && c.ty < art.Height()) {
                    const std::uint32_t s = art.At(c.tx, c.ty);
                    if ((s >> 24) != 0) {
                        const std::uint32_t colour = white ? s : mul.Apply(s);
                        if ((colour >> 24) == 0xff)
                            rows.Fill(dst + x, colour, end + 1 - x);
                        else
                            rows.Blend(dst + x, colour, end + 1 - x);
                    }
                }
                x = end + 1;
            }
        }
    });
}


Laid MappedOver(const Bitmap& art, float ox, float oy, float ax, float ay, float bx, float by, Tint tint,
                const IRect& area, std::uint32_t& colour) {
    if (!art.Valid() || tint.a == 0 || area.Empty()) return Laid::Nothing;
    const float det = ax * by - ay * bx;
    if (std::abs(det) < 1e-3f) return Laid::Nothing;
    for (float f : {ox, oy, ax, ay, bx, by, det})
        if (!std::isfinite(f)) return Laid::Mixed;
    // Along a row and down a column each fraction, as BlitMapped rounds it, only ever moves one
    // way, so the cells of the area's pixels lie between those of its corners.
    RowMap map(ox, ax, ay, bx, by, det, art.Width(), art.Height());
    int tx0 = art.Width(), tx1 = -1, ty0 = art.Height(), ty1 = -1;
    bool inside = true;
    for (const int y : {area.y, area.y + area.h - 1}) {
        map.Row(y, oy);
        for (const int x : {area.x, area.x + area.w - 1}) {
            const RowMap::Cell c = map.At(x);
            inside = inside && c.tx >= 0 && c.tx < art.Width() && c.ty >= 0 && c.ty < art.Height();
            tx0 = std::min(tx0, c.tx);
            tx1 = std::max(tx1, c.tx);
            ty0 = std::min(ty0, c.ty);
            ty1 = std::max(ty1, c.ty);
        }
    }
    tx0 = std::max(tx0, 0);
    ty0 = std::max(ty0, 0);
    tx1 = std::min(tx1, art.Width() - 1);
    ty1 = std::min(ty1, art.Height() - 1);
    if (tx0 > tx1 || ty0 > ty1) return Laid::Nothing;  // every pixel outside the art
    // Only pixels within the quad's bounds are drawn at all.
    const IRect drawn = MappedArea(Target{nullptr, area.x + area.w, area.y + area.h, 0}, area, ox, oy, ax, ay, bx, by);
    inside = inside && drawn.x == area.x && drawn.y == area.y && drawn.w == area.w && drawn.h == area.h;
    const std::uint32_t first = art.At(tx0, ty0);
    bool same = true, clear = true;
    for (int ty = ty0; ty <= ty1 && (same || clear); ++ty) {
        const std::uint32_t* row = art.Row(ty);
        for (int tx = tx0; tx <= tx1; ++tx) {
            same = same && row[tx] == first;
            clear = clear && (row[tx] >> 24) == 0;
        }
    }
    if (clear) return Laid::Nothing;
    if (!same || !inside) return Laid::Mixed;
    colour = tint.IsWhite() ? first : Mul(tint).Apply(first);
    return Laid::One;
}

}  // namespace engine::raster
