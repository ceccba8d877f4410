// The vector rows of the box filter for pictures at least half the colour
// buffer's size each way, where every box is one or two columns wide and one
// or two rows tall.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "raster/span_row.h"

namespace glyph::detail {

// Output pixels [0, returned) of one row: pixel x averages the samples at
// columns lefts[x] and seconds[x] (the same column for a one-column box) of
// the rows top and bottom (the same row for a one-row box), each counted
// twice where the box has one, and keeps the flag byte of top[lefts[x]].
// The caller finishes the row from the count returned.
int32_t boxRowAvx2(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                   int32_t width, int32_t sourceWidth, PackedColor* out);

}  // namespace glyph::detail
