// The 4-lane SSE2 walk of one span row. SSE2 compares only signed words, so
// the walk carries the depth with its sign bit flipped (z + 2^31, the same
// wrapped sum moved by a constant): unsigned order then reads as signed
// order, and the range test 0 < z < kDepthOne becomes
// INT32_MIN < z' < INT32_MIN + kDepthOne. The last one to three columns
// take the scalar walk.
#include "raster/span_row.h"

#include "math/numeric.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

template <bool Glow>
void spanRowSse2(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                 PackedColor color) {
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

template void spanRowSse2<false>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);
template void spanRowSse2<true>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);

}  // namespace glyph::detail

#endif
