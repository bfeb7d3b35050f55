#pragma once
// The raster kernels again in 32-byte lanes (AVX2), for machines that have them: Raster.cpp picks
// these at run time. Each takes the same per-lane steps as its 16-byte version, so the same bytes;
// a run's last pixels go through part-filled registers that read and write only the run's own
// pixels (neighbouring tiles are drawn at the same time on other threads).
#include <cstddef>
#include <cstdint>

#include "platform/window/Raster.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PETALPAINT_WIDE_LANES 1
#endif

namespace engine::raster {

// Rows ahead that a blend of layers over a tile asks for: each row lies in another page of the
// frame, which the hardware does not fetch ahead on its own.
constexpr int RowsAhead = 2;

// Asks for the pixels [p, p + n) (n > 0) to be fetched, ahead of a later row's work.
inline void FetchAhead(const std::uint32_t* p, int n) {
    for (int i = 0; i < n; i += 16) __builtin_prefetch(p + i);
    __builtin_prefetch(p + n - 1);
}

}  // namespace engine::raster

namespace engine::raster::wide {

#if defined(PETALPAINT_WIDE_LANES)
// Whether this machine (and its system) has the lanes.
bool Supported();

void FillRow(std::uint32_t* dst, std::uint32_t s, int n);
// dst[i] over by the one colour s.
void BlendRow(std::uint32_t* dst, std::uint32_t s, int n);
// src[i] times the multipliers (0..256 for b, g, r, a from the low 16 bits up) over dst[i]; white:
// src as it is; opaque: every pixel comes out opaque, so dst is not read.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint64_t mul, bool white, bool opaque);
// `count` (1..8) colours over w x h pixels: each row of d from the same row of `from` (which may
// be d itself).
void BlendColours(std::uint32_t* d, std::ptrdiff_t pitch, const std::uint32_t* from, std::ptrdiff_t fromPitch, int w,
                  int h, const std::uint32_t* colours, size_t count);
// MixRows for t in 1..256.
void MixRows(std::uint32_t* out, const std::uint32_t* top, const std::uint32_t* bottom, int n, std::uint32_t t);
void SampleAt(const Bitmap& art, const float* u, const float* v, int n, std::uint32_t* out);
void MapRow(float ox, float oy, float ax, float ay, float bx, float by, float det, int y, int x, int n, float* u,
            float* v);
#endif

}  // namespace engine::raster::wide
