// The one-vertex-at-a-time projection of a list, the reference of the wider
// forms, and the choice between them.
#include "raster/vertex_projection.h"

#include "simd/lanes.h"

namespace glyph::detail {

void projectVerticesScalar(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out) {
    for (int32_t i = 0; i < count; ++i) out[i] = projectOne(p, in[i]);
}

void projectVertices(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out) {
    const simd::Lanes lanes = simd::activeLanes();
    if constexpr (simd::kBuildHasAvx2) {
        if (lanes == simd::Lanes::Avx2) return projectVerticesAvx2(p, in, count, out);
    }
    if constexpr (simd::kBuildHasSse2) {
        if (lanes == simd::Lanes::Sse2) return projectVerticesSse2(p, in, count, out);
    }
    projectVerticesScalar(p, in, count, out);
}

}  // namespace glyph::detail
