// The screen one entry at a time, the reference of the wider forms, and the
// choice between them.
#include "raster/triangle_screen.h"

#include "simd/lanes.h"

namespace glyph::detail {

int32_t screenQueueScalar(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first,
                          int32_t end, float bufferHeight, int32_t* kept) {
    int32_t count = 0;
    for (int32_t i = first; i < end; ++i) {
        const TriangleRecord& t = triangles[i];
        // Written unconditionally, kept by advancing: no jump to mispredict.
        kept[count] = i;
        count += !rowsDrawNothing(vertices[t.index0].y, vertices[t.index1].y, vertices[t.index2].y, bufferHeight);
    }
    return count;
}

int32_t screenQueue(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first, int32_t end,
                    float bufferHeight, int32_t* kept) {
    if constexpr (simd::kBuildHasSse2) {
        if (simd::activeLanes() != simd::Lanes::Scalar)
            return screenQueueSse2(vertices, triangles, first, end, bufferHeight, kept);
    }
    return screenQueueScalar(vertices, triangles, first, end, bufferHeight, kept);
}

}  // namespace glyph::detail
