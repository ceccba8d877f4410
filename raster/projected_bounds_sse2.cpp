/*
 * Computes the bounds with SSE2 minimum and maximum. A build without SSE2 compiles nothing here.
 */
#include "raster/projected_bounds.h"

#include <limits>

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

ProjectedBounds boundsOfSse2(const ProjectedVertex* vertices, int32_t count) {
    ProjectedBounds b{};
    __m128 low = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 high = _mm_set1_ps(-std::numeric_limits<float>::infinity());
    __m128 unordered = _mm_setzero_ps();
    for (int32_t i = 0; i < count; ++i) {
        // Reads the vertex's four floats unaligned, starting at x.
        const __m128 v = _mm_loadu_ps(&vertices[i].x);
        low = _mm_min_ps(low, v);
        high = _mm_max_ps(high, v);
        // The unordered compare of v with itself sets each NaN lane. The OR keeps those lanes
        // across vertices, and movemask turns any one of them into true.
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
    }
    _mm_storeu_ps(b.low, low);
    _mm_storeu_ps(b.high, high);
    b.unordered = _mm_movemask_ps(unordered) != 0;
    return b;
}

}  // namespace glyph::detail

#endif
