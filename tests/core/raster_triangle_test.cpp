// Triangle scan conversion: which rows and columns a triangle covers (row
// truncation, the empty first row of an upper half, flat tops, rows above and
// below the buffer), the height limits, vertex order and span depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "raster_canvas.h"

namespace glyph {
namespace {

using testing::coveredRows;
using testing::RasterCanvas;
using testing::RowCoverage;

enum class Op { Fill, Glow, Both };

void draw(RasterTarget& r, bool glow, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color = 0x00404040u) {
    if (glow) {
        glowTriangle(r, p0, p1, p2, color);
    } else {
        fillTriangle(r, p0, p1, p2, color);
    }
}

struct TriangleCase {
    const char* name;
    Op op;
    Vec3 p0, p1, p2;
    std::vector<RowCoverage> rows;
};

// Vertices are chosen so every edge step is exact in float; the expected
// columns are then trunc() of plain edge positions.
const TriangleCase kTriangleCases[] = {
    {"y 0.0 to 1.0 draws row 0 only", Op::Both, {2, 0, 0.5f}, {20, 0, 0.5f}, {11, 1, 0.5f}, {{0, 2, 20}}},
    {"y 3.2 to 3.9 draws nothing", Op::Both, {2, 3.2f, 0.5f}, {20, 3.5f, 0.5f}, {10, 3.9f, 0.5f}, {}},
    {"height 0.2 is empty for the opaque fill", Op::Fill, {10, 4.9f, 0.5f}, {20, 4.95f, 0.5f}, {15, 5.1f, 0.5f}, {}},
    // Top and middle share row 4, so the lower half runs from T.x to M.x.
    {"height 0.2 covers a row for glow", Op::Glow, {10, 4.9f, 0.5f}, {20, 4.95f, 0.5f}, {15, 5.1f, 0.5f},
     {{4, 10, 20}}},
    {"upper half starts with an empty row",
     Op::Both,
     {16, 2, 0.5f},
     {24, 6, 0.5f},
     {8, 10, 0.5f},
     {{3, 15, 18}, {4, 14, 20}, {5, 13, 22}, {6, 12, 24}, {7, 11, 20}, {8, 10, 16}, {9, 9, 12}}},
    {"flat top draws its first row from T.x to M.x",
     Op::Both,
     {8, 2, 0.5f},
     {24, 2, 0.5f},
     {16, 6, 0.5f},
     {{2, 8, 24}, {3, 10, 22}, {4, 12, 20}, {5, 14, 18}}},
    {"y -0.5 truncates to row 0 and starts there",
     Op::Both,
     {8, -0.5f, 0.5f},
     {24, -0.5f, 0.5f},
     {16, 3.5f, 0.5f},
     {{0, 8, 24}, {1, 10, 22}, {2, 12, 20}}},
    {"y 0.5 starts at row 0 too",
     Op::Both,
     {8, 0.5f, 0.5f},
     {24, 0.5f, 0.5f},
     {16, 4.5f, 0.5f},
     {{0, 8, 24}, {1, 10, 22}, {2, 12, 20}, {3, 14, 18}}},
    {"equal y in argument order",
     Op::Both,
     {10, 5, 0.5f},
     {30, 5, 0.5f},
     {20, 9, 0.5f},
     {{5, 10, 30}, {6, 12, 27}, {7, 15, 25}, {8, 17, 22}}},
    {"rows above the buffer are stepped through",
     Op::Both,
     {4, -8, 0.5f},
     {36, -8, 0.5f},
     {20, 8, 0.5f},
     {{0, 12, 28}, {1, 13, 27}, {2, 14, 26}, {3, 15, 25}, {4, 16, 24}, {5, 17, 23}, {6, 18, 22}, {7, 19, 21}}},
    {"rows below the buffer are not visited",
     Op::Both,
     {4, 10, 0.5f},
     {36, 10, 0.5f},
     {20, 26, 0.5f},
     {{10, 4, 36}, {11, 5, 35}, {12, 6, 34}, {13, 7, 33}, {14, 8, 32}, {15, 9, 31}}},
    {"columns 0 and width-1 stay clear",
     Op::Both,
     {-40, 0, 0.5f},
     {80, 0, 0.5f},
     {20, 4, 0.5f},
     {{0, 1, 39}, {1, 1, 39}, {2, 1, 39}, {3, 5, 35}}},
    {"zero height draws nothing", Op::Both, {2, 5, 0.5f}, {30, 5, 0.5f}, {12, 5, 0.5f}, {}},
    {"behind the far plane draws nothing", Op::Both, {8, 2, 1.5f}, {24, 2, 1.5f}, {16, 6, 1.5f}, {}},
};

TEST(TriangleCoverage, RowsAndColumnsAsTabled) {
    for (const TriangleCase& c : kTriangleCases) {
        for (const bool glow : {false, true}) {
            if ((c.op == Op::Fill && glow) || (c.op == Op::Glow && !glow)) continue;
            SCOPED_TRACE(std::string(c.name) + (glow ? " (glow)" : " (fill)"));
            RasterCanvas canvas(40, 16);
            draw(canvas.r(), glow, c.p0, c.p1, c.p2);
            EXPECT_EQ(coveredRows(canvas), c.rows);
            EXPECT_TRUE(canvas.guardsIntact());
        }
    }
}

// Triangles without area, or whose top or bottom corner is NaN, draw nothing
// (and return at once: a NaN row must not set off a loop over the int32 range).
TEST(TriangleCoverage, DegenerateAndNaNCornersDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 p0, p1, p2;
    };
    const Case cases[] = {
        {"one point", {12, 6, 0.5f}, {12, 6, 0.5f}, {12, 6, 0.5f}},
        {"vertical line", {12, 2, 0.5f}, {12, 6, 0.5f}, {12, 11, 0.5f}},
        {"diagonal line", {4, 2, 0.5f}, {8, 6, 0.5f}, {12, 10, 0.5f}},
        {"all NaN", {nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}},
        {"NaN top below a far corner", {10, nan, 0.5f}, {20, 0, 0.5f}, {30, -1e29f, 0.5f}},
        {"NaN top above a far corner", {1e9f, nan, 0.5f}, {17, -3e26f, 0.5f}, {10, 14, 0.5f}},
        {"NaN bottom", {10, 2, 0.5f}, {20, 9, 0.5f}, {30, nan, 0.5f}},
    };
    for (const Case& c : cases) {
        for (const bool glow : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (glow ? " (glow)" : " (fill)"));
            RasterCanvas canvas(40, 16);
            draw(canvas.r(), glow, c.p0, c.p1, c.p2);
            EXPECT_EQ(coveredRows(canvas), std::vector<RowCoverage>{});
        }
    }
}

// The order and winding of the arguments never change the picture, including
// the tie-breaking of equal y.
TEST(TriangleCoverage, AllArgumentOrdersDrawTheSamePicture) {
    const std::array<Vec3, 3> triangles[] = {
        {{{3.3f, 1.7f, 0.2f}, {35.6f, 6.1f, 0.7f}, {12.2f, 14.8f, 0.4f}}},
        {{{10, 5, 0.2f}, {30, 5, 0.6f}, {20, 9, 0.4f}}},
        {{{21.5f, 2.25f, 0.3f}, {5.5f, 12.5f, 0.3f}, {36.5f, 12.5f, 0.9f}}},
        {{{-7.1f, -3.3f, 0.5f}, {45.2f, 7.7f, 0.1f}, {18.9f, 20.4f, 0.8f}}},
    };
    for (size_t t = 0; t < std::size(triangles); ++t) {
        for (const bool glow : {false, true}) {
            SCOPED_TRACE(t);
            SCOPED_TRACE(glow);
            std::array<int, 3> order = {0, 1, 2};
            RasterCanvas reference(40, 16);
            const auto& v = triangles[t];
            draw(reference.r(), glow, v[0], v[1], v[2]);
            ASSERT_FALSE(coveredRows(reference).empty());
            while (std::next_permutation(order.begin(), order.end())) {
                RasterCanvas canvas(40, 16);
                draw(canvas.r(), glow, v[order[0]], v[order[1]], v[order[2]]);
                bool same = true;
                for (int32_t row = 0; row < 16; ++row)
                    for (int32_t x = 0; x < 40; ++x)
                        same = same && canvas.color(x, row) == reference.color(x, row) &&
                               canvas.depth(x, row) == reference.depth(x, row);
                EXPECT_TRUE(same) << "order " << order[0] << order[1] << order[2];
            }
        }
    }
}

// The opaque fill rejects by trunc(B.y - T.y) > 15000, glow by
// trunc(B.y) - trunc(T.y) > 7000; the two disagree on purpose near the limits.
TEST(TriangleCoverage, HeightLimits) {
    struct Case {
        float topY, bottomY;
        bool fillDraws, glowDraws;
    };
    const Case cases[] = {
        {0.0f, 15000.5f, true, false},   // trunc(H) = 15000
        {0.0f, 15001.0f, false, false},  // trunc(H) = 15001
        {0.9f, 15001.8f, true, false},   // H = 15000.9 although the rows span 15001
        {-0.5f, 15000.4f, true, false},
        {0.9f, 7000.1f, true, true},   // rows 0 to 7000
        {0.9f, 7001.0f, true, false},  // H = 7000.1 but rows 0 to 7001
        {-0.9f, 7000.5f, true, true},  // H = 7001.4 but rows 0 to 7000
    };
    for (const Case& c : cases) {
        for (const bool glow : {false, true}) {
            SCOPED_TRACE(c.bottomY);
            SCOPED_TRACE(c.topY);
            SCOPED_TRACE(glow);
            RasterCanvas canvas(40, 16);
            draw(canvas.r(), glow, {2, c.topY, 0.5f}, {38, c.topY, 0.5f}, {20, c.bottomY, 0.5f});
            EXPECT_EQ(!coveredRows(canvas).empty(), glow ? c.glowDraws : c.fillDraws);
            EXPECT_TRUE(canvas.guardsIntact());
        }
    }
}

// Each end of a span takes the depth of its own edge, whichever side the
// long edge is on; the depth is the vertex depth x 65536, truncated, x 256.
TEST(TriangleDepth, SpanEndsCarryTheirEdgesDepths) {
    struct Case {
        const char* name;
        Vec3 p0, p1, p2;
        int32_t leftX;
        uint32_t leftDepth;
        int32_t rightX;
        uint32_t rightDepth;
    };
    // Row 4: one edge at depth 0.25, the other at 0.5, six columns apart:
    // step = 16384 x 256 / 6 = 699050 (truncated).
    const Case cases[] = {
        {"long edge on the left", {16, 2, 0.25f}, {24, 6, 0.75f}, {8, 10, 0.25f}, 14, 0x400000, 19,
         0x400000 + 5 * 699050},
        {"long edge on the right", {24, 2, 0.25f}, {16, 6, 0.75f}, {32, 10, 0.25f}, 20, 0x800000, 25,
         0x800000 - 5 * 699050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterCanvas canvas(40, 16);
        fillTriangle(canvas.r(), c.p0, c.p1, c.p2, 0x00FFFFFFu);
        EXPECT_TRUE(canvas.isClear(c.leftX - 1, 4));
        EXPECT_EQ(canvas.depth(c.leftX, 4), c.leftDepth);
        EXPECT_EQ(canvas.depth(c.rightX, 4), c.rightDepth);
        EXPECT_TRUE(canvas.isClear(c.rightX + 1, 4));
    }
}

// The vertex depth is scaled to 16 fraction bits by truncation: 0.1 gives
// 6553 (from 6553.6), and the buffer keeps it times 256.
TEST(TriangleDepth, VertexDepthTruncatesToSpanDepth) {
    RasterCanvas canvas(40, 16);
    fillTriangle(canvas.r(), {8, 2, 0.1f}, {24, 2, 0.1f}, {16, 6, 0.1f}, 0x00FFFFFFu);
    EXPECT_EQ(canvas.depth(12, 3), 6553u * 256u);
}

// Nearer triangles hide farther ones in either drawing order; glow counts
// only where it is in front of the opaque picture.
TEST(TriangleDepth, OcclusionAndGlowInFront) {
    const Vec3 nearTri[3] = {{4, 2, 0.2f}, {20, 2, 0.2f}, {12, 10, 0.2f}};
    const Vec3 farTri[3] = {{4, 2, 0.6f}, {36, 2, 0.6f}, {20, 12, 0.6f}};
    for (const bool nearFirst : {false, true}) {
        RasterCanvas canvas(40, 16);
        RasterTarget& r = canvas.r();
        if (nearFirst) fillTriangle(r, nearTri[0], nearTri[1], nearTri[2], 0x00FF0000u);
        fillTriangle(r, farTri[0], farTri[1], farTri[2], 0x0000FF00u);
        if (!nearFirst) fillTriangle(r, nearTri[0], nearTri[1], nearTri[2], 0x00FF0000u);
        // A glow plane between the two.
        glowTriangle(r, {0, 0, 0.4f}, {40, 0, 0.4f}, {20, 16, 0.4f}, 0);
        EXPECT_EQ(canvas.color(10, 4), 0x00FF0000u);  // near: glow behind it
        EXPECT_EQ(canvas.color(30, 4), 0x0100FF00u);  // far: glow in front
        EXPECT_EQ(canvas.depth(30, 4), 0x999900u);    // trunc(0.6f x 65536) = 39321
    }
}

}  // namespace
}  // namespace glyph
