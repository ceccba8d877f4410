// The per-pixel walk of one span over plain row pointers: depth test and
// write for the opaque span, the flag-byte count for the glow span. One
// scalar walk and a 4-lane SSE2 walk (every x86-64 processor, and WebAssembly
// SIMD through emscripten's SSE2 headers); an 8-lane AVX2 walk lives in
// span_row_avx2.cpp and is taken only when the processor reports AVX2.
#pragma once

#include <cstdint>

#include "math/numeric.h"
#include "math/packed_color.h"

#if (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)) && !defined(GLYPH_SCALAR_KERNELS)
#define GLYPH_SPAN_SSE2 1
#include <emmintrin.h>
#else
#define GLYPH_SPAN_SSE2 0
#endif

// AVX2 code is compiled beside the baseline wherever the compiler takes a
// per-function target; whether it runs is decided when the program starts.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__) && !defined(GLYPH_SCALAR_KERNELS)
#define GLYPH_SPAN_AVX2 1
#else
#define GLYPH_SPAN_AVX2 0
#endif

namespace glyph::detail {

// Drawable depths lie strictly between 0 and kDepthOne.
constexpr int32_t kDepthOne = 0x1000000;
constexpr uint32_t kGlowIncrement = 0x01000000u;

// Columns first..last-1 of one row; column x tests depth z + (x - first) *
// step, all in wrapping 32-bit arithmetic. The test is z > 0, z < kDepthOne
// and z below the stored depth as unsigned words. Every walk below gives the
// same buffers for the same arguments: the lanes only regroup the columns,
// and each column's depth is the same wrapped sum.
template <bool Glow>
inline void spanRowScalar(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z,
                          int32_t step, PackedColor color) {
    for (int32_t x = first; x < last; ++x) {
        if (z > 0 && z < kDepthOne && static_cast<uint32_t>(z) < depths[x]) {
            if constexpr (Glow) {
                colors[x] += kGlowIncrement;
            } else {
                depths[x] = static_cast<uint32_t>(z);
                colors[x] = color;
            }
        }
        z = wrapAdd(z, step);
    }
}

#if GLYPH_SPAN_SSE2
// Four columns a step. SSE2 compares only signed words, so the walk carries
// the depth with its sign bit flipped (z + 2^31, the same wrapped sum moved
// by a constant): unsigned order then reads as signed order, and the range
// test 0 < z < kDepthOne becomes INT32_MIN < z' < INT32_MIN + kDepthOne.
template <bool Glow>
inline void spanRowSse2(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z,
                        int32_t step, PackedColor color) {
    constexpr int32_t kLanes = 4;
    int32_t x = first;
    if (last - x >= kLanes) {
        const __m128i bias = _mm_set1_epi32(INT32_MIN);
        const __m128i nearLimit = bias;
        const __m128i farLimit = _mm_set1_epi32(INT32_MIN + kDepthOne);
        const __m128i laneStep = _mm_set1_epi32(wrapMul(step, kLanes));
        const __m128i fill = _mm_set1_epi32(static_cast<int32_t>(color));
        const __m128i glow = _mm_set1_epi32(static_cast<int32_t>(kGlowIncrement));
        const int32_t zb = wrapAdd(z, INT32_MIN);
        __m128i biased = _mm_setr_epi32(zb, wrapAdd(zb, step), wrapAdd(zb, wrapMul(step, 2)),
                                        wrapAdd(zb, wrapMul(step, 3)));
        for (; last - x >= kLanes; x += kLanes) {
            auto* depthLanes = reinterpret_cast<__m128i*>(depths + x);
            auto* colorLanes = reinterpret_cast<__m128i*>(colors + x);
            const __m128i stored = _mm_loadu_si128(depthLanes);
            __m128i pass = _mm_and_si128(_mm_cmpgt_epi32(biased, nearLimit), _mm_cmpgt_epi32(farLimit, biased));
            pass = _mm_and_si128(pass, _mm_cmpgt_epi32(_mm_xor_si128(stored, bias), biased));
            if (_mm_movemask_epi8(pass) != 0) {
                const __m128i old = _mm_loadu_si128(colorLanes);
                if constexpr (Glow) {
                    _mm_storeu_si128(colorLanes, _mm_add_epi32(old, _mm_and_si128(pass, glow)));
                } else {
                    const __m128i depth = _mm_xor_si128(biased, bias);
                    _mm_storeu_si128(depthLanes,
                                     _mm_or_si128(_mm_and_si128(pass, depth), _mm_andnot_si128(pass, stored)));
                    _mm_storeu_si128(colorLanes,
                                     _mm_or_si128(_mm_and_si128(pass, fill), _mm_andnot_si128(pass, old)));
                }
            }
            biased = _mm_add_epi32(biased, laneStep);
        }
        z = wrapAdd(_mm_cvtsi128_si32(biased), INT32_MIN);
    }
    spanRowScalar<Glow>(colors, depths, x, last, z, step, color);
}
#endif

// The walks a build holds; the best one the processor runs is the default.
enum class SpanLanes : int32_t { Scalar, Sse2, Avx2 };

bool spanLanesSupported(SpanLanes lanes);
SpanLanes bestSpanLanes();
// The walk every span takes; tools and tests may choose a lesser one to
// compare. Setting one the processor lacks is refused (false, unchanged).
bool setSpanLanes(SpanLanes lanes);
extern SpanLanes spanLanes;

void spanRowAvx2Fill(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                     PackedColor color);
void spanRowAvx2Glow(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step);

template <bool Glow>
inline void spanRow(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                    PackedColor color) {
    if (spanLanes == SpanLanes::Avx2) {
        if constexpr (Glow) {
            spanRowAvx2Glow(colors, depths, first, last, z, step);
        } else {
            spanRowAvx2Fill(colors, depths, first, last, z, step, color);
        }
        return;
    }
#if GLYPH_SPAN_SSE2
    if (spanLanes == SpanLanes::Sse2) {
        spanRowSse2<Glow>(colors, depths, first, last, z, step, color);
        return;
    }
#endif
    spanRowScalar<Glow>(colors, depths, first, last, z, step, color);
}

}  // namespace glyph::detail
