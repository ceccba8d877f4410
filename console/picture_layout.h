// Where a picture goes on a terminal of any size: the largest picture of the
// frame's 4:5 shape (square half-cell pixels) that fits, no larger than the
// source allows, centred; the cells around it are left black.
#pragma once

#include <cstdint>

namespace glyph {

struct PictureLayout {
    int32_t width = 0;   // picture pixels across = cells across
    int32_t height = 0;  // picture pixels down = 2 x cell rows
    int32_t left = 0;    // first cell column
    int32_t top = 0;     // first cell row
};

// For a terminal of columns x rows cells and a picture of at most
// maxWidth x maxHeight pixels. Width and height are even (whole cells of
// dither groups); a terminal too small for a 2 x 2 picture gets none.
PictureLayout layoutPicture(int32_t columns, int32_t rows, int32_t maxWidth, int32_t maxHeight);

}  // namespace glyph
