// Glyph pictures: a sub-pixel of the colour buffer lands in its cell's
// glyph, drawn at its place and size.
#include <gtest/gtest.h>

#include <memory>

#include "raster/raster_target.h"
#include "tools/render/glyph_drawing.h"

namespace glyph::tools {
namespace {

constexpr uint8_t kBlue = 9;
constexpr uint8_t kRed = 12;

// One sub-pixel's box of the colour buffer red on the blue clear, for each
// mode's grid: cell (10, 5), sub-pixel row 1, right column.
TEST(GlyphDrawing, ASubPixelIsDrawnWhereItsGlyphPutsIt) {
    const struct {
        GlyphMode mode;
        int32_t rows;
    } modes[] = {{GlyphMode::Quadrant, 2}, {GlyphMode::Sextant, 3}, {GlyphMode::Octant, 4}};
    constexpr int32_t kScale = 6;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.rows);
        RasterTarget target;
        target.allocate(4);
        target.clear();
        // The sub-pixel grid is 160 x (50 x rows); the box of sub-pixel
        // (21, 5 x rows + 1) in the 320 x 400 buffer.
        const int32_t top = (5 * m.rows + 1) * 400 / (50 * m.rows);
        const int32_t bottom = (5 * m.rows + 2) * 400 / (50 * m.rows);
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 42; x < 44; ++x) target.colorBuffer()[y * 320 + x] = 0x00FF0000;
        }
        const ConsolePicture picture = glyphPicture(target, m.mode, kScale);
        ASSERT_EQ(picture.width, 80 * kScale);
        ASSERT_EQ(picture.height, 100 * kScale);
        const int32_t cellHeight = 2 * kScale;
        int32_t red = 0;
        for (int32_t y = 0; y < picture.height; ++y) {
            for (int32_t x = 0; x < picture.width; ++x) {
                const uint8_t colour = picture.first[static_cast<size_t>(y * picture.width + x)];
                const bool inCell = x / kScale == 10 && y / cellHeight == 5;
                const bool inSubPixel = inCell && x % kScale >= kScale / 2 && (y % cellHeight) * m.rows / cellHeight == 1;
                EXPECT_EQ(colour, inSubPixel ? kRed : kBlue) << x << ", " << y;
                red += colour == kRed ? 1 : 0;
            }
        }
        EXPECT_EQ(red, (kScale / 2) * (cellHeight / m.rows));
    }
}

}  // namespace
}  // namespace glyph::tools
