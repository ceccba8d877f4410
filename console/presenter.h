// The half-block presenter: the 80 x 100 frame as 80 x 50 console cells of
// the lower half block, with the dither phase of one present. Building the
// cells is a pure function; only writeCells calls the platform.
#pragma once

#include <cstdint>

#include "console/attribute_tables.h"
#include "console/console_setup.h"
#include "math/packed_color.h"
#include "platform/console_api.h"
#include "raster/raster_target.h"

namespace glyph {

// The cells one present writes for a frame of 80 x 100 pixels, in either
// dither phase.
void buildCells(const PackedColor* frame, const AttributeTables& tables, bool oddPhase, CHAR_INFO* cells);

// Writes the 80 x 50 cells to the console and hides the cursor.
void writeCells(HANDLE console, const CHAR_INFO* cells);

// One present: the phase flips with every call (the count wraps as 32-bit).
void present(HANDLE console, const PackedColor* frame, const AttributeTables& tables, int32_t& presentCount);

}  // namespace glyph
