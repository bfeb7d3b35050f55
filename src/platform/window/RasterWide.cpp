#include "platform/window/RasterWide.h"

#if defined(PETALPAINT_WIDE_LANES)
#include <immintrin.h>

#include <array>

// Only these functions use the wide lanes; the rest of the game stays plain x86-64. No fused
// multiply-adds: the float steps round as the 16-byte ones do.
#define PETALPAINT_AVX2 __attribute__((target("avx2")))

namespace engine::raster::wide {

namespace {

constexpr std::uint32_t Opaque = 0xff000000u;

// Eight set lanes, then eight clear: the first n lanes of a part-filled register start at 8 - n.
alignas(32) constexpr std::int32_t Lanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

PETALPAINT_AVX2 inline __m256i FirstLanes(int n) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Lanes + 8 - n));
}

PETALPAINT_AVX2 inline __m256i Load(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

PETALPAINT_AVX2 inline void Store(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The lanes of `mask` only; the others are left as they are.
PETALPAINT_AVX2 inline void StoreLanes(std::uint32_t* p, __m256i mask, __m256i v) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, v);
}

// The first n (0..3) pixels at p as the low lanes of a register, the others zero, and back.
PETALPAINT_AVX2 inline __m128i LoadFew4(const std::uint32_t* p, int n) {
    if (n == 0) return _mm_setzero_si128();
    if (n == 1) return _mm_cvtsi32_si128(static_cast<int>(p[0]));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(p[2])));
}

PETALPAINT_AVX2 inline void StoreFew4(std::uint32_t* p, __m128i v, int n) {
    if (n == 0) return;
    if (n == 1) {
        p[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) p[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)));
}

// The first n (1..7) pixels of a run as the low lanes of a register, the others zero, and back:
// only the run's own pixels are read and written, each exactly (a masked store would hold up the
// next run's reads of the row until written out, as its whole width counts).
PETALPAINT_AVX2 inline __m256i LoadFew(const std::uint32_t* p, int n) {
    if (n < 4) return _mm256_set_m128i(_mm_setzero_si128(), LoadFew4(p, n));
    return _mm256_set_m128i(LoadFew4(p + 4, n - 4), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

PETALPAINT_AVX2 inline void StoreFew(std::uint32_t* p, __m256i v, int n) {
    const __m128i low = _mm256_castsi256_si128(v);
    if (n < 4) {
        StoreFew4(p, low, n);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), low);
    StoreFew4(p + 4, _mm256_extracti128_si256(v, 1), n - 4);
}

// What each pixel's alpha leaves of the pixel below, in its four 16-bit lanes.
PETALPAINT_AVX2 inline __m256i LeftBelow(__m256i s) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    const __m256i i = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(i, _mm256_srli_epi16(i, 7));
}

// Eight premultiplied pixels as 16-bit lanes (the low and the high two of each half) over eight
// opaque ones.
PETALPAINT_AVX2 inline __m256i Over8(__m256i slo, __m256i shi, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i dlo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), LeftBelow(slo)), 8);
    const __m256i dhi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), LeftBelow(shi)), 8);
    const __m256i out = _mm256_packus_epi16(_mm256_add_epi16(slo, dlo), _mm256_add_epi16(shi, dhi));
    return _mm256_or_si256(out, _mm256_set1_epi32(static_cast<int>(Opaque)));
}

// Eight pixels of art, times the tint's multipliers k when Tinted, over d (not read unless Below).
template <bool Tinted, bool Below>
PETALPAINT_AVX2 inline __m256i BlendEight(__m256i s, __m256i d, __m256i k) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    if constexpr (Tinted) {
        slo = _mm256_srli_epi16(_mm256_mullo_epi16(slo, k), 8);
        shi = _mm256_srli_epi16(_mm256_mullo_epi16(shi, k), 8);
    }
    if constexpr (Below) return Over8(slo, shi, d);
    return _mm256_or_si256(_mm256_packus_epi16(slo, shi), _mm256_set1_epi32(static_cast<int>(Opaque)));
}

template <bool Tinted, bool Below>
PETALPAINT_AVX2 void BlendArt(std::uint32_t* dst, const std::uint32_t* src, int n, __m256i k) {
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8)
        Store(dst + i, BlendEight<Tinted, Below>(Load(src + i), Below ? Load(dst + i) : zero, k));
    if (i < n) {
        const __m256i d = Below ? LoadFew(dst + i, n - i) : zero;
        StoreFew(dst + i, BlendEight<Tinted, Below>(LoadFew(src + i, n - i), d, k), n - i);
    }
}

// One colour to lay over pixels held as 16-bit lanes, as Raster.cpp's Layer.
struct Layer {
    __m256i s, ia;
};

PETALPAINT_AVX2 inline __m256i Under(const Layer& layer, __m256i d) {
    return _mm256_min_epi16(_mm256_add_epi16(layer.s, _mm256_srli_epi16(_mm256_mullo_epi16(d, layer.ia), 8)),
                            _mm256_set1_epi16(255));
}

// Each byte t / 256 of the way from a to b (16-bit lanes, nt = 256 - t), rounded.
PETALPAINT_AVX2 inline __m256i MixLanes(__m256i a, __m256i b, __m256i nt, __m256i t) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, nt), _mm256_mullo_epi16(b, t));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Eight pixels mixed by weights already in the lanes of their bytes (the low and high halves).
PETALPAINT_AVX2 inline __m256i Mix8(__m256i p, __m256i q, __m256i tlo, __m256i thi) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(256);
    const __m256i lo =
        MixLanes(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), _mm256_sub_epi16(full, tlo), tlo);
    const __m256i hi =
        MixLanes(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), _mm256_sub_epi16(full, thi), thi);
    return _mm256_packus_epi16(lo, hi);
}

// Fixed (a position in 1/256 texels, rounded down) of f - 0.5, eight at a time.
PETALPAINT_AVX2 inline __m256i Fixed8(__m256 f) {
    f = _mm256_mul_ps(_mm256_sub_ps(f, _mm256_set1_ps(0.5f)), _mm256_set1_ps(256.0f));
    const __m256i t = _mm256_cvttps_epi32(f);
    return _mm256_add_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(t), f, _CMP_GT_OQ)));
}

PETALPAINT_AVX2 inline __m256i Clamp8(__m256i x, __m256i last) {
    return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_setzero_si256()), last);
}

// Eight samples' mixes of the texels at the corners ya/yb x xa/xb (as indices into the art's
// pixels) by the weights tx and ty (0..255 a sample).
PETALPAINT_AVX2 inline __m256i Bilinear(const int* pixels, __m256i ia, __m256i ib, __m256i ic, __m256i id, __m256i tx,
                                        __m256i ty) {
    // Each sample's weight in both 16-bit halves of its lane, then in the four lanes of its pixel.
    const auto spread = [](__m256i t, __m256i& lo, __m256i& hi) PETALPAINT_AVX2 {
        const __m256i both = _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
        lo = _mm256_unpacklo_epi32(both, both);
        hi = _mm256_unpackhi_epi32(both, both);
    };
    __m256i txlo, txhi, tylo, tyhi;
    spread(tx, txlo, txhi);
    spread(ty, tylo, tyhi);
    const __m256i top = Mix8(_mm256_i32gather_epi32(pixels, ia, 4), _mm256_i32gather_epi32(pixels, ib, 4), txlo, txhi);
    const __m256i bottom =
        Mix8(_mm256_i32gather_epi32(pixels, ic, 4), _mm256_i32gather_epi32(pixels, id, 4), txlo, txhi);
    return Mix8(top, bottom, tylo, tyhi);
}

}  // namespace

bool Supported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

PETALPAINT_AVX2 void FillRow(std::uint32_t* dst, std::uint32_t s, int n) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(s));
    int i = 0;
    for (; i + 8 <= n; i += 8) Store(dst + i, c);
    if (i < n) StoreFew(dst + i, c, n - i);
}

PETALPAINT_AVX2 void BlendRow(std::uint32_t* dst, std::uint32_t s, int n) {
    const __m256i c = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(s)), _mm256_setzero_si256());
    int i = 0;
    for (; i + 8 <= n; i += 8) Store(dst + i, Over8(c, c, Load(dst + i)));
    if (i < n) StoreFew(dst + i, Over8(c, c, LoadFew(dst + i, n - i)), n - i);
}

PETALPAINT_AVX2 void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint64_t mul, bool white,
                              bool opaque) {
    const __m256i k = _mm256_set1_epi64x(static_cast<long long>(mul));
    if (white)
        BlendArt<false, true>(dst, src, n, k);
    else if (opaque)
        BlendArt<true, false>(dst, src, n, k);
    else
        BlendArt<true, true>(dst, src, n, k);
}

PETALPAINT_AVX2 void BlendColours(std::uint32_t* d, std::ptrdiff_t pitch, const std::uint32_t* from,
                                  std::ptrdiff_t fromPitch, int w, int h, const std::uint32_t* colours, size_t count) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(Opaque));
    std::array<Layer, 8> layers{};
    count = count < layers.size() ? count : layers.size();
    for (size_t k = 0; k < count; ++k) {
        const std::uint32_t left = 255 - (colours[k] >> 24);
        layers[k] = {_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colours[k])), zero),
                     _mm256_set1_epi16(static_cast<short>(left + (left >> 7)))};
    }
    const auto blend = [&](__m256i v) PETALPAINT_AVX2 {
        __m256i lo = _mm256_unpacklo_epi8(v, zero), hi = _mm256_unpackhi_epi8(v, zero);
        for (size_t k = 0; k < count; ++k) {
            lo = Under(layers[k], lo);
            hi = Under(layers[k], hi);
        }
        return _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
    };
    const __m256i first = _mm256_setzero_si256();
    for (int y = 0; y < h; ++y, d += pitch, from += fromPitch) {
        // Eight pixels of one colour under the layers come out as the last such eight did.
        __m256i lastIn = zero, lastOut = zero;
        bool known = false;
        if (y + RowsAhead < h) {
            FetchAhead(from + RowsAhead * fromPitch, w);
            FetchAhead(d + RowsAhead * pitch, w);
        }
        int i = 0;
        for (; i + 8 <= w; i += 8) {
            const __m256i v = Load(from + i);
            if (known && _mm256_movemask_epi8(_mm256_cmpeq_epi32(v, lastIn)) == -1) {
                Store(d + i, lastOut);
                continue;
            }
            const __m256i out = blend(v);
            Store(d + i, out);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, _mm256_permutevar8x32_epi32(v, first))) == -1) {
                lastIn = v;
                lastOut = out;
                known = true;
            }
        }
        if (i < w) StoreFew(d + i, blend(LoadFew(from + i, w - i)), w - i);
    }
}

PETALPAINT_AVX2 void MixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, int n,
                             std::uint32_t t) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i kt = _mm256_set1_epi16(static_cast<short>(t)), ks = _mm256_set1_epi16(static_cast<short>(256 - t));
    const auto mix = [&](__m256i p, __m256i q) PETALPAINT_AVX2 {
        return _mm256_packus_epi16(MixLanes(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), ks, kt),
                                   MixLanes(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), ks, kt));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) Store(out + i, mix(Load(top + i), Load(bottom + i)));
    if (i < n) StoreFew(out + i, mix(LoadFew(top + i, n - i), LoadFew(bottom + i, n - i)), n - i);
}

PETALPAINT_AVX2 void SampleAt(const Bitmap& art, const float* u, const float* v, int n, std::uint32_t* out) {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 scaleX = _mm256_set1_ps(static_cast<float>(art.Width()));
    const __m256 scaleY = _mm256_set1_ps(static_cast<float>(art.Height()));
    const __m256i lastX = _mm256_set1_epi32(art.Width() - 1), lastY = _mm256_set1_epi32(art.Height() - 1);
    const __m256i width = _mm256_set1_epi32(art.Width()), byte = _mm256_set1_epi32(0xff), step = _mm256_set1_epi32(1);
    const int* pixels = reinterpret_cast<const int*>(art.Row(0));
    // Samples past n are read as 0 (inside, so every texel read is the art's) and not kept.
    const auto eight = [&](__m256 fu, __m256 fv, __m256i keep) PETALPAINT_AVX2 {
        const __m256 in =
            _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(fu, zero, _CMP_GE_OQ), _mm256_cmp_ps(fu, one, _CMP_LE_OQ)),
                          _mm256_and_ps(_mm256_cmp_ps(fv, zero, _CMP_GE_OQ), _mm256_cmp_ps(fv, one, _CMP_LE_OQ)));
        const __m256i shown = _mm256_and_si256(_mm256_castps_si256(in), keep);
        const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(shown));
        if (lanes == 0) return;
        // Samples outside read the first texel.
        const __m256i fx = _mm256_and_si256(Fixed8(_mm256_mul_ps(fu, scaleX)), shown);
        const __m256i fy = _mm256_and_si256(Fixed8(_mm256_mul_ps(fv, scaleY)), shown);
        const __m256i x0 = _mm256_srai_epi32(fx, 8), y0 = _mm256_srai_epi32(fy, 8);
        const __m256i xa = Clamp8(x0, lastX), xb = Clamp8(_mm256_add_epi32(x0, step), lastX);
        const __m256i ya = _mm256_mullo_epi32(Clamp8(y0, lastY), width);
        const __m256i yb = _mm256_mullo_epi32(Clamp8(_mm256_add_epi32(y0, step), lastY), width);
        const __m256i result =
            Bilinear(pixels, _mm256_add_epi32(ya, xa), _mm256_add_epi32(ya, xb), _mm256_add_epi32(yb, xa),
                     _mm256_add_epi32(yb, xb), _mm256_and_si256(fx, byte), _mm256_and_si256(fy, byte));
        if (lanes == 0xff)
            Store(out, result);
        else
            StoreLanes(out, shown, result);
    };
    const __m256i all = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= n; i += 8, u += 8, v += 8, out += 8) eight(_mm256_loadu_ps(u), _mm256_loadu_ps(v), all);
    if (i < n) {
        alignas(32) float us[8] = {}, vs[8] = {};
        for (int j = 0; j < n - i; ++j) {
            us[j] = u[j];
            vs[j] = v[j];
        }
        eight(_mm256_load_ps(us), _mm256_load_ps(vs), FirstLanes(n - i));
    }
}

PETALPAINT_AVX2 void MapRow(float ox, float oy, float ax, float ay, float bx, float by, float det, int y, int x, int n,
                            float* u, float* v) {
    // The same operations in the same order as the 16-byte and the plain loops.
    const float py = static_cast<float>(y) + 0.5f - oy;
    const __m256i step = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256 half = _mm256_set1_ps(0.5f), vox = _mm256_set1_ps(ox), vpy = _mm256_set1_ps(py);
    const __m256 vax = _mm256_set1_ps(ax), vay = _mm256_set1_ps(ay), vbx = _mm256_set1_ps(bx), vby = _mm256_set1_ps(by);
    const __m256 vdet = _mm256_set1_ps(det);
    const __m256 pybx = _mm256_mul_ps(vpy, vbx), axpy = _mm256_mul_ps(vax, vpy);
    for (int i = 0; i < n; i += 8) {
        const __m256 fx = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x + i), step));
        const __m256 px = _mm256_sub_ps(_mm256_add_ps(fx, half), vox);
        const __m256 us = _mm256_div_ps(_mm256_sub_ps(_mm256_mul_ps(px, vby), pybx), vdet);
        const __m256 vs = _mm256_div_ps(_mm256_sub_ps(axpy, _mm256_mul_ps(vay, px)), vdet);
        if (i + 8 <= n) {
            _mm256_storeu_ps(u + i, us);
            _mm256_storeu_ps(v + i, vs);
        } else {
            alignas(32) float lastU[8], lastV[8];
            _mm256_store_ps(lastU, us);
            _mm256_store_ps(lastV, vs);
            for (int j = 0; j < n - i; ++j) {
                u[i + j] = lastU[j];
                v[i + j] = lastV[j];
            }
        }
    }
}

}  // namespace engine::raster::wide

#endif
