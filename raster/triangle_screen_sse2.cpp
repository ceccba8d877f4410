// Four queue entries at a time: the same comparisons as rowsDrawNothing in
// the four lanes, one mask for the four answers.
#include "raster/triangle_screen.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

int32_t screenQueueSse2(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first, int32_t end,
                        float bufferHeight, int32_t* kept) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 height = _mm_set1_ps(bufferHeight);
    int32_t count = 0;
    int32_t i = first;
    for (; end - i >= 4; i += 4) {
        const TriangleRecord* t = triangles + i;
        const __m128 y0 = _mm_setr_ps(vertices[t[0].index0].y, vertices[t[1].index0].y, vertices[t[2].index0].y,
                                      vertices[t[3].index0].y);
        const __m128 y1 = _mm_setr_ps(vertices[t[0].index1].y, vertices[t[1].index1].y, vertices[t[2].index1].y,
                                      vertices[t[3].index1].y);
        const __m128 y2 = _mm_setr_ps(vertices[t[0].index2].y, vertices[t[1].index2].y, vertices[t[2].index2].y,
                                      vertices[t[3].index2].y);
        // Which operand a NaN lane gives back does not matter: such a lane
        // is not ordered and so never ruled out.
        const __m128 lowest = _mm_min_ps(_mm_min_ps(y0, y1), y2);
        const __m128 highest = _mm_max_ps(_mm_max_ps(y0, y1), y2);
        const __m128 ordered = _mm_and_ps(_mm_cmpord_ps(y0, y1), _mm_cmpord_ps(y2, y2));
        const __m128 empty = _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(_mm_sub_ps(highest, lowest), one), _mm_cmplt_ps(highest, one)),
                                       _mm_cmpge_ps(lowest, height));
        const int nothing = _mm_movemask_ps(_mm_and_ps(ordered, empty));
        for (int lane = 0; lane < 4; ++lane) {
            kept[count] = i + lane;
            count += ((nothing >> lane) & 1) ^ 1;
        }
    }
    return count + screenQueueScalar(vertices, triangles, i, end, bufferHeight, kept + count);
}

}  // namespace glyph::detail

#endif
