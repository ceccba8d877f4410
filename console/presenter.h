// The half-block presenter: the 80 x 100 frame as 80 x 50 console cells of
// the lower half block, with the dither phase of one present. Building the
// cells is a pure function; only writeCells calls the platform.
#pragma once

#include <cstdint>

#include "console/attribute_tables.h"
#include "console/console_setup.h"
#include "math/packed_color.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "raster/raster_target.h"

namespace glyph {

// The cells one present writes for a frame of 80 x 100 pixels, in either
// dither phase.
void buildCells(const PackedColor* frame, const AttributeTables& tables, bool oddPhase, CHAR_INFO* cells);

// The same for a picture of any even width and height: width x height / 2
// cells, each row cellStride cells after the one before.
void buildPictureCells(const PackedColor* pixels, int32_t width, int32_t height, const AttributeTables& tables,
                       bool oddPhase, CHAR_INFO* cells, int32_t cellStride);

// 24-bit cells of a picture of even width and height, without dither: each
// pixel's own colour, and where a flag level forces white, the mean of what
// the two alternating phases show.
void buildTrueColorCells(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                         int32_t cellStride);

// Writes the 80 x 50 cells to the console and hides the cursor.
void writeCells(HANDLE console, const CHAR_INFO* cells);

// One present: the phase flips with every call (the count wraps as 32-bit).
void present(HANDLE console, const PackedColor* frame, const AttributeTables& tables, int32_t& presentCount);

}  // namespace glyph
