// A picture in real pixels, for terminals that draw images: where it goes
// on a terminal whose cells are a known number of pixels, and its pixels,
// filtered from the colour buffer. The picture keeps the frame's 4:5 shape
// and at most the colour buffer's 320 x 400 pixels, centred on black.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/raster_target.h"

namespace glyph {

struct PixelPlacement {
    int32_t width = 0;   // the picture in pixels; 0 x 0 where none fits
    int32_t height = 0;
    int32_t column = 0;  // the cell its top-left pixel falls in
    int32_t row = 0;
    int32_t offsetX = 0;  // that pixel's place inside the cell
    int32_t offsetY = 0;
};

// For columns x rows cells of cellWidth x cellHeight pixels each.
PixelPlacement placePixelPicture(int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);

// width x height pixels (0x00RRGGBB) from the colour buffer with the
// pictures' box filter, each whitened by its flag level as the glyph
// pictures are (glow and flashes). width and height at most the buffer's.
void buildPixelPicture(const RasterTarget& target, int32_t width, int32_t height, std::vector<uint32_t>& pixels);

}  // namespace glyph
