/*
 * Folds a projected vertex list into the least and greatest x, y, z and w, plus a flag for any
 * NaN. It takes the SSE2 fold when the build has SSE2 and the active lanes are not scalar, and
 * this loop otherwise.
 */
#include "raster/projected_bounds.h"

#include <limits>

#include "simd/lanes.h"

namespace glyph::detail {

ProjectedBounds boundsOfScalar(const ProjectedVertex* vertices, int32_t count) {
    ProjectedBounds b{};
    for (int k = 0; k < 4; ++k) {
        // Starting at +inf and -inf means an empty list (count 0) comes back with every low above
        // its high and unordered false.
        b.low[k] = std::numeric_limits<float>::infinity();
        b.high[k] = -std::numeric_limits<float>::infinity();
    }
    for (int32_t i = 0; i < count; ++i) {
        const float v[4] = {vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].w};
        for (int k = 0; k < 4; ++k) {
            if (v[k] != v[k]) b.unordered = true;
            b.low[k] = b.low[k] < v[k] ? b.low[k] : v[k];
            b.high[k] = b.high[k] > v[k] ? b.high[k] : v[k];
        }
    }
    return b;
}

ProjectedBounds boundsOf(const ProjectedVertex* vertices, int32_t count) {
    if constexpr (simd::kBuildHasSse2) {
        if (simd::activeLanes() != simd::Lanes::Scalar) return boundsOfSse2(vertices, count);
    }
    return boundsOfScalar(vertices, count);
}

}  // namespace glyph::detail
