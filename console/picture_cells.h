// The builders of a picture's cells, one form per width. picture_cells.cpp
// holds the scalar references (the half-block cells through the attribute
// tables, the 24-bit cells pixel by pixel) and the choice of width
// (buildPictureCells and buildTrueColorCells, declared in presenter.h); the
// SSE2 (picture_cells_sse2.cpp) and AVX2 (picture_cells_avx2.cpp) forms
// give the same cells, the half-block ones by arithmetic that reproduces
// the standard attribute tables (so they are taken only with those tables).
#pragma once

#include <cstdint>

#include "console/attribute_tables.h"
#include "math/packed_color.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"

namespace glyph::detail {

// Columns [firstColumn, width) of every row pair, through the tables.
// firstColumn is even.
void pictureCellsScalar(const PackedColor* pixels, int32_t width, int32_t height, const AttributeTables& tables,
                        bool oddPhase, CHAR_INFO* cells, int32_t cellStride, int32_t firstColumn);

// Columns [firstColumn, returned) of every row pair of the picture, written
// as cells whose character is the lower half block and whose attribute is
// what the standard tables give. firstColumn is even; the columns done are
// a multiple of the kernel's width, and the caller finishes the rest.
int32_t pictureCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride, int32_t firstColumn);
int32_t pictureCellsAvx2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride, int32_t firstColumn);

// The 24-bit cells of columns [firstColumn, width) of every row pair.
void trueColorCellsScalar(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                          int32_t cellStride, int32_t firstColumn);
// The 24-bit cells of columns [0, returned) of every row pair; the caller
// finishes the remaining columns. The AVX2 width takes this form too: the
// cells are a small part of a true-colour present.
int32_t trueColorCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                           int32_t cellStride);

}  // namespace glyph::detail
