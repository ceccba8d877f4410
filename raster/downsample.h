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

}  // namespace glyph
