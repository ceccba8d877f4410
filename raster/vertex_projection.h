// Mesh vertices to screen space, one at a time or several at once. Each lane
// of the several-at-once form runs the same double operations in the same
// order as the one-at-a-time form, and rounds to float at the same points, so
// the two give the same bits; the lanes only save the instructions around
// the two divisions a vertex needs.
#pragma once

#include <cstdint>

#include "math/vector.h"
#include "raster/raster_types.h"

namespace glyph::detail {

// Below this clip w a vertex counts as behind the camera and w changes sign.
constexpr double kMinClipW = 0.0001;

// A frame's world-to-clip matrix and screen constants, widened once per mesh.
struct Projection {
    double m[4][4];
    double halfWidth;
    double halfHeight;
    double nearDistance;
    double depthRange;
};

inline ProjectedVertex projectOne(const Projection& p, const Vec3& v) {
    // Each clip component is rounded to float once, as stored; w is 1.
    float clip[4];
    for (int i = 0; i < 4; ++i) {
        clip[i] = static_cast<float>(p.m[i][0] * v.x + p.m[i][1] * v.y + p.m[i][2] * v.z + p.m[i][3]);
    }
    double w = clip[3];
    if (w < kMinClipW) w = -w;
    const double r = 1.0 / w;
    const double x = (clip[0] * r + 1.0) * p.halfWidth;
    const double y = -p.halfHeight * r * clip[1] + p.halfHeight;
    const double z = (clip[2] - p.nearDistance) / p.depthRange;
    return ProjectedVertex{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           static_cast<float>(w)};
}

// The whole list at the chosen width (simd/lanes.h): one vertex a step in
// the scalar reference (vertex_projection.cpp), two in SSE2
// (vertex_projection_sse2.cpp), four in AVX2 (vertex_projection_avx2.cpp).
void projectVertices(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out);
void projectVerticesScalar(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out);
void projectVerticesSse2(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out);
void projectVerticesAvx2(const Projection& p, const Vec3* in, int32_t count, ProjectedVertex* out);

}  // namespace glyph::detail
