// Mesh vertices projected with every lane width the processor runs against a
// plain transcription of the projection (the matrix product through the
// math library, its sums in their order, the w sign rule, the two divisions): the same bits for every
// vertex, hostile ones included, and for every count, so the tails after the
// last full group of lanes are covered too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "hostile_geometry.h"
#include "math/matrix4.h"
#include "raster/vertex_projection.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

ProjectedVertex plainProjection(const Matrix4& worldToClip, double halfWidth, double halfHeight, float nearPlane,
                                float farPlane, const Vec3& v) {
    const Vec4 c = transform(worldToClip, Vec4(v.x, v.y, v.z, 1.0f));
    double w = c.w;
    if (w < 0.0001) w = -w;
    const double r = 1.0 / w;
    const double x = (c.x * r + 1.0) * halfWidth;
    const double y = -halfHeight * r * c.y + halfHeight;
    const double z = (c.z - static_cast<double>(nearPlane)) / (static_cast<double>(farPlane) - nearPlane);
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

bool sameBits(const ProjectedVertex& a, const ProjectedVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ProjectionLanes, EveryLaneWidthGivesThePlainProjectionsBits) {
    testing::LanesChoice choice;
    std::mt19937 rng(31337);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    testing::Hostile hostile(271828, 320, 400);
    int32_t compared = 0;
    for (int round = 0; round < 300; ++round) {
        // A perspective-like matrix with some rotation, or now and then a wild one.
        Matrix4 m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m.m[i][j] = round % 10 == 0 ? hostile.coordinate(2.0f) : uniform(-2.0f, 2.0f);
        const float nearPlane = uniform(0.5f, 100.0f);
        const float farPlane = nearPlane + uniform(10.0f, 40000.0f);
        const double halfWidth = 160, halfHeight = 200;

        const int32_t count = 1 + round % 37;
        std::vector<Vec3> in(count);
        for (Vec3& v : in) {
            v = round % 3 == 0 ? hostile.vertex() : Vec3{uniform(-5e4f, 5e4f), uniform(-5e4f, 5e4f), uniform(-5e4f, 5e4f)};
        }
        // Terms that cancel: the sum's order decides what survives.
        if (round % 5 == 1) {
            for (int i = 0; i < 4; ++i) {
                m.m[i][0] = 1.0f;
                m.m[i][1] = 1e10f;
                m.m[i][2] = -1e10f;
                m.m[i][3] = 0.5f + static_cast<float>(i);
            }
            in[0] = {1.0f, 1e10f, 1e10f};
        }

        detail::Projection p{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) p.m[i][j] = m.m[i][j];
        p.halfWidth = halfWidth;
        p.halfHeight = halfHeight;
        p.nearDistance = nearPlane;
        p.depthRange = static_cast<double>(farPlane) - p.nearDistance;

        for (const simd::Lanes lanes : testing::availableLanes()) {
            ASSERT_TRUE(choice.use(lanes));
            std::vector<ProjectedVertex> out(count);
            detail::projectVertices(p, in.data(), count, out.data());
            for (int32_t i = 0; i < count; ++i) {
                const ProjectedVertex expected = plainProjection(m, halfWidth, halfHeight, nearPlane, farPlane, in[i]);
                ASSERT_TRUE(sameBits(out[i], expected))
                    << "round " << round << " lanes " << simd::lanesName(lanes) << " vertex " << i << " of "
                    << count << ": (" << in[i].x << ", " << in[i].y << ", " << in[i].z << ") gave " << out[i].x
                    << ", " << out[i].y << ", " << out[i].z << ", " << out[i].w << " instead of " << expected.x
                    << ", " << expected.y << ", " << expected.z << ", " << expected.w;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 5000);
}

}  // namespace
}  // namespace glyph
