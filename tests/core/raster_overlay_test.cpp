// The three spinning overlay triangles: their corners for given spin angles
// (worked out independently, with the slightly-off degree constant), their
// colours, drawing order and depth.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/overlay.h"
#include "raster_canvas.h"

namespace glyph {
namespace {

using testing::RasterCanvas;

struct OverlayCase {
    float spinAngle;
    // Integer corners of the white, grey and black triangles, in drawing order.
    int corners[3][3][2];
};

// At 3600 degrees an exact degree constant would put the white triangle's
// first corner at (70, 50); 0.017450001 leaves it at (69, 49).
const OverlayCase kCases[] = {
    {5.0f,
     {{{69, 52}, {51, 77}, {30, 78}}, {{25, 76}, {10, 49}, {18, 29}}, {{22, 25}, {53, 23}, {67, 38}}}},
    {185.0f,
     {{{10, 47}, {28, 22}, {49, 21}}, {{54, 23}, {69, 50}, {61, 70}}, {{57, 74}, {26, 76}, {12, 61}}}},
    {3600.0f,
     {{{69, 49}, {54, 76}, {33, 79}}, {{27, 77}, {10, 52}, {16, 31}}, {{20, 27}, {50, 21}, {66, 36}}}},
};

constexpr PackedColor kColors[3] = {0x00FFFFFFu, 0x007F7F7Fu, 0x00000000u};

Vec3 at(const int (&corner)[2]) {
    return {static_cast<float>(corner[0]), static_cast<float>(corner[1]), 0.1f};
}

TEST(OverlayTriangles, MatchTheirCornersColoursAndDepth) {
    for (const OverlayCase& c : kCases) {
        SCOPED_TRACE(c.spinAngle);
        RasterCanvas overlay(320, 400);
        drawOverlayTriangles(overlay.r(), c.spinAngle);

        RasterCanvas expected(320, 400);
        for (int t = 0; t < 3; ++t)
            fillTriangle(expected.r(), at(c.corners[t][0]), at(c.corners[t][1]), at(c.corners[t][2]), kColors[t]);

        int differences = 0;
        for (int32_t row = 0; row < 400; ++row)
            for (int32_t x = 0; x < 320; ++x)
                differences += overlay.color(x, row) != expected.color(x, row) ||
                               overlay.depth(x, row) != expected.depth(x, row);
        EXPECT_EQ(differences, 0);

        // Each triangle shows its colour at its centroid, at depth trunc(0.1 x 65536) x 256.
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE(t);
            const int cx = (c.corners[t][0][0] + c.corners[t][1][0] + c.corners[t][2][0]) / 3;
            const int cy = (c.corners[t][0][1] + c.corners[t][1][1] + c.corners[t][2][1]) / 3;
            EXPECT_EQ(overlay.color(cx, cy), kColors[t]);
            EXPECT_EQ(overlay.depth(cx, cy), 6553u * 256u);
        }
        // Everything stays around the centre (40, 50) within the radius 30.
        int outside = 0;
        for (int32_t row = 0; row < 400; ++row)
            for (int32_t x = 0; x < 320; ++x) outside += (x > 70 || row > 80) && !overlay.isClear(x, row);
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
}  // namespace glyph
