// The box filter from the supersampled colour buffer to the 80 x 100 frame.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "raster/raster_target.h"

namespace glyph {

// One frame pixel: the channel means of its supersample block, and the flag
// byte of the block's top-left sample.
PackedColor averageBlock(const RasterTarget& target, int32_t x, int32_t y);
void downsample(RasterTarget& target);

// A box filter of the colour buffer to any smaller or equal size, for
// pictures that fit a terminal: output pixel (x, y) averages the source
// columns [x W / width, (x + 1) W / width) and the rows likewise, and keeps
// the flag byte of its box's top-left sample, as the frame's filter does.
void downsampleTo(const RasterTarget& target, int32_t width, int32_t height, PackedColor* out);

// The same filter from the columns the rasterizer draws, 1 to W - 2: columns
// 0 and W - 1 keep the clear colour in every frame, and a picture whose edge
// boxes are one or two columns wide would show them as lines of it down its
// sides. A box keeps its part inside those columns, or the nearest one of
// them where it has none.
void downsampleDrawnTo(const RasterTarget& target, int32_t width, int32_t height, PackedColor* out);

}  // namespace glyph
