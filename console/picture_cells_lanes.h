// The vector builders of half-block cells: the same cells as the table
// walk in presenter.cpp, computed from the colour levels by arithmetic that
// reproduces the standard attribute tables (only taken with those tables),
// and the 24-bit cells of true colour.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "raster/span_row.h"

namespace glyph::detail {

// Columns [firstColumn, returned) of every row pair of the picture, written
// as cells whose character is the lower half block and whose attribute is
// what the standard tables give. firstColumn is even; the columns done are
// a multiple of the kernel's width, and the caller finishes the rest.
int32_t pictureCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride, int32_t firstColumn);
int32_t pictureCellsAvx2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride, int32_t firstColumn);

// The 24-bit cells of columns [0, returned) of every row pair, as
// buildTrueColorCells makes them; the caller finishes the remaining columns.
int32_t trueColorCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                           int32_t cellStride);

}  // namespace glyph::detail
