// A frame as the console would show it in quadrant, sextant or octant
// glyphs: each cell's pattern drawn with its two console colours, at the
// size a picture of `scale` gives a cell (scale across, 2 x scale down). No
// font is needed: the glyphs are solid rectangles of the cell.
#pragma once

#include <cstdint>

#include "console/glyph_tables.h"
#include "raster/raster_target.h"
#include "tools/render/console_picture.h"

namespace glyph::tools {

// The frame's 80 x 50 cells in `mode`, from the colour buffer, as a picture
// of 80 x scale by 100 x scale pixels.
ConsolePicture glyphPicture(const RasterTarget& target, GlyphMode mode, int32_t scale);

}  // namespace glyph::tools
