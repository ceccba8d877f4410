// The least and greatest of each component of a projected vertex list, and
// whether any was NaN: a mesh's screen box, for dropping meshes that cannot
// draw. projected_bounds.cpp holds the scalar reference and the choice of
// width; projected_bounds_sse2.cpp takes one vertex a step in one register.
// A wider form would fold the vertices in another order, which can change
// which of -0 and 0 (or which NaN) a bound keeps; the AVX2 width takes the
// SSE2 form.
#pragma once

#include <cstdint>

#include "raster/raster_types.h"

namespace glyph::detail {

struct ProjectedBounds {
    float low[4];
    float high[4];
    bool unordered;
};

// The bounds follow SSE2's minimum and maximum, vertex by vertex in list
// order: each keeps the bound unless the bound is less (greater), so a NaN
// or a zero of the other sign replaces it.
ProjectedBounds boundsOf(const ProjectedVertex* vertices, int32_t count);
ProjectedBounds boundsOfScalar(const ProjectedVertex* vertices, int32_t count);
ProjectedBounds boundsOfSse2(const ProjectedVertex* vertices, int32_t count);

}  // namespace glyph::detail
