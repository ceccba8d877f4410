// The half-block presenter: the frame's cells (picture_cells.cpp) in the
// dither phase of each present, written to the console.
#include "console/presenter.h"

#include "math/numeric.h"
#include "raster/raster_target.h"

namespace glyph {

void buildCells(const PackedColor* frame, const AttributeTables& tables, bool oddPhase, CHAR_INFO* cells) {
    buildPictureCells(frame, kFrameWidth, kFrameHeight, tables, oddPhase, cells, kConsoleColumns);
}

void writeCells(HANDLE console, const CHAR_INFO* cells) {
    // The region spans the whole console grid from (0, 0), and the cell buffer is read from its
    // own origin with the same size, so one call replaces every cell.
    SMALL_RECT region{0, 0, static_cast<SHORT>(kConsoleColumns - 1), static_cast<SHORT>(kConsoleRows - 1)};
    WriteConsoleOutputA(console, cells,
                        COORD{static_cast<SHORT>(kConsoleColumns), static_cast<SHORT>(kConsoleRows)}, COORD{0, 0},
                        &region);
    // The cursor is set to size 1 and made invisible after each write of the cells.
    const CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(console, &cursor);
}

void present(HANDLE console, const PackedColor* frame, const AttributeTables& tables, int32_t& presentCount) {
    // wrapAdd keeps the count defined past INT32_MAX: INT32_MAX is odd and wraps to INT32_MIN,
    // which is even, so the phase still alternates. A count starting at 0 gives an odd first
    // present.
    presentCount = wrapAdd(presentCount, 1);
    const bool oddPhase = (presentCount & 1) != 0;
    // The cell array lives on the stack, one entry per console cell, and is rebuilt in full on
    // every present.
    CHAR_INFO cells[kConsoleCells];
    buildCells(frame, tables, oddPhase, cells);
    writeCells(console, cells);
}

}  // namespace glyph
