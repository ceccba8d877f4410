// Whatever coordinates arrive (huge, infinite, NaN, degenerate), spans and
// triangles write only inside the buffers, never into columns 0 and width-1,
// only drawable depths, and glow never touches depth or colour channels.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "hostile_geometry.h"
#include "raster_canvas.h"

namespace glyph {
namespace {

using testing::Hostile;
using testing::RasterCanvas;

// Canvas size shared by every check here; Hostile is also seeded with it so its coordinates
// cluster around this area.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

// Fails (once, with the draw's number) when any invariant of the buffers is broken.
::testing::AssertionResult buffersSound(RasterCanvas& canvas) {
    // The guard words are checked before the pixel scan, so an out-of-buffer write is reported as
    // such rather than as a pixel fault.
    if (!canvas.guardsIntact()) return ::testing::AssertionFailure() << "guard word overwritten";
    for (int32_t row = 0; row < kHeight; ++row) {
        // Columns 0 and kWidth-1 must stay in their cleared state on every row, whatever the span
        // or triangle covered.
        if (!canvas.isClear(0, row)) return ::testing::AssertionFailure() << "column 0 written in row " << row;
        if (!canvas.isClear(kWidth - 1, row))
            return ::testing::AssertionFailure() << "last column written in row " << row;
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t d = canvas.depth(x, row);
            // Depth 0 and anything above 24 bits are never drawable, so any depth outside
            // 1..0xFFFFFF means a wrapped or unclipped value was stored.
            if (d < 1 || d > 0xFFFFFF)
                return ::testing::AssertionFailure() << "depth " << d << " at (" << x << ", " << row << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Glow may change the flag byte only.
::testing::AssertionResult onlyFlagsChanged(RasterCanvas& canvas, const std::vector<uint32_t>& colors,
                                            const std::vector<uint32_t>& depths) {
    for (int32_t i = 0; i < kWidth * kHeight; ++i) {
        const int32_t x = i % kWidth, row = i / kWidth;
        // The mask keeps only the low 24 bits of the colour word, because glow may change the top
        // (flag) byte. Depth must match in full.
        if ((canvas.color(x, row) & 0x00FFFFFFu) != (colors[i] & 0x00FFFFFFu) || canvas.depth(x, row) != depths[i])
            return ::testing::AssertionFailure() << "glow changed more than the flag at (" << x << ", " << row << ")";
    }
    return ::testing::AssertionSuccess();
}

// The index is row-major: with kWidth 64, i = 130 gives x = 2 and row = 2.
void snapshot(RasterCanvas& canvas, std::vector<uint32_t>& colors, std::vector<uint32_t>& depths) {
    for (int32_t i = 0; i < kWidth * kHeight; ++i) {
        colors[i] = canvas.color(i % kWidth, i / kWidth);
        depths[i] = canvas.depth(i % kWidth, i / kWidth);
    }
}

TEST(RasterRobustness, HostileTrianglesStayInsideTheBuffers) {
    RasterCanvas canvas(kWidth, kHeight);
    Hostile hostile(7411, kWidth, kHeight);
    std::vector<uint32_t> colors(kWidth * kHeight), depths(kWidth * kHeight);
    int drawsThatChangedPixels = 0;
    for (int n = 0; n < 24000; ++n) {
        // Clearing every 16 draws lets up to 16 draws pile up, so later ones meet the depths left
        // by earlier ones.
        if (n % 16 == 0) canvas.r().clear();
        Vec3 v[3];
        hostile.triangle(v);
        const bool glow = n % 2 == 1;
        SCOPED_TRACE(::testing::Message() << "draw " << n << (glow ? " glow" : " fill") << " (" << v[0].x << ", "
                                          << v[0].y << ", " << v[0].z << ") (" << v[1].x << ", " << v[1].y << ", "
                                          << v[1].z << ") (" << v[2].x << ", " << v[2].y << ", " << v[2].z << ")");
        // The snapshot taken before the draw serves both the glow check and the changed-pixel
        // count below.
        snapshot(canvas, colors, depths);
        if (glow) {
            glowTriangle(canvas.r(), v[0], v[1], v[2], 0x00ABCDEFu);
            ASSERT_TRUE(onlyFlagsChanged(canvas, colors, depths));
        } else {
            fillTriangle(canvas.r(), v[0], v[1], v[2], 0x00ABCDEFu);
        }
        ASSERT_TRUE(buffersSound(canvas));
        // Whole colour words are compared, so a glow that only bumped a flag byte also counts as a
        // draw that changed pixels.
        for (int32_t i = 0; i < kWidth * kHeight; ++i) {
            if (canvas.color(i % kWidth, i / kWidth) != colors[i]) {
                ++drawsThatChangedPixels;
                break;
            }
        }
    }
    // The mix must still reach the drawing code often enough to mean something.
    EXPECT_GT(drawsThatChangedPixels, 1000);
}

TEST(RasterRobustness, HostileSpansStayInsideTheBuffers) {
    RasterCanvas canvas(kWidth, kHeight);
    Hostile hostile(90210, kWidth, kHeight);
    std::vector<uint32_t> colors(kWidth * kHeight), depths(kWidth * kHeight);
    for (int n = 0; n < 40000; ++n) {
        // Spans are cleared every 32 draws.
        if (n % 32 == 0) canvas.r().clear();
        // Only the row is kept in range; the columns and depths come unrestricted from integer().
        const int32_t row = hostile.pick(kHeight);
        const int32_t x0 = hostile.integer(), x1 = hostile.integer();
        const int32_t z0 = hostile.integer(), z1 = hostile.integer();
        const bool glow = n % 2 == 1;
        SCOPED_TRACE(::testing::Message() << "span " << n << (glow ? " glow" : " fill") << " row " << row << " x "
                                          << x0 << ".." << x1 << " z " << z0 << ".." << z1);
        if (glow) {
            // The snapshot is only needed for glow, since fill spans face no per-draw check beyond
            // buffersSound.
            snapshot(canvas, colors, depths);
            glowSpan(canvas.r(), row, x0, x1, z0, z1, 0x00ABCDEFu);
            ASSERT_TRUE(onlyFlagsChanged(canvas, colors, depths));
        } else {
            fillSpan(canvas.r(), row, x0, x1, z0, z1, 0x00ABCDEFu);
        }
        // Every span, fill or glow, must leave the guards, the edge columns and all depths intact.
        ASSERT_TRUE(buffersSound(canvas));
    }
}

}  // namespace
}  // namespace glyph
