// A picture in block glyphs: each cell's 2 x 2, 2 x 3 or 2 x 4 sub-pixels,
// taken from the colour buffer with the pictures' box filter, shown as the
// glyph and two colours that match them best. The picture covers the same
// cells, of the same 4:5 shape, as the half-block picture of that size; only
// the sub-pixels inside the cells are finer (and not square).
#pragma once

#include <cstdint>
#include <vector>

#include "console/glyph_tables.h"
#include "math/packed_color.h"
#include "raster/raster_target.h"

namespace glyph {

// Colours are 0x00RRGGBB in true colour, console colours 0-15 otherwise;
// the pattern's set sub-pixels show the foreground.
struct GlyphCell {
    uint32_t foreground = 0;
    uint32_t background = 0;
    uint32_t pattern = 0;
};

// The sub-pixel grid of columns x rows cells: 2 x columns across,
// glyphRowsOf(mode) x rows down. A grid larger than the colour buffer is
// not filtered from it; the picture's layout keeps within it.
void sampleSubPixels(const RasterTarget& target, GlyphMode mode, int32_t columns, int32_t rows,
                     std::vector<PackedColor>& subPixels);

// The colour a sub-pixel (or a pixel of the colour buffer) is shown in: its
// flag level (glow and flashes) whitens it by the share of pixels the
// alternating white dither forces: a quarter, a half or all. 0x00RRGGBB.
uint32_t shownColourOf(PackedColor pixel);

// The cells of columns x rows from their sub-pixels, each row cellStride
// cells after the one before, each sub-pixel in its shown colour.
void buildGlyphCells(const PackedColor* subPixels, GlyphMode mode, int32_t columns, int32_t rows, bool trueColour,
                     GlyphCell* cells, int32_t cellStride);

}  // namespace glyph
