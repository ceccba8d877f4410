// One console screen buffer held in memory: its cells, its size, and the
// cursor and mode settings made on it. The rectangle copy follows the
// console's rules for writing a block of cells, clipped at every edge; a
// cell holds a console cell, a true-colour cell or a glyph cell, whichever
// was written last.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"

namespace glyph::term {

class ScreenBuffer {
public:
    // The largest buffer accepted, in each direction and in cells.
    static constexpr int kMaxSide = 32767;
    static constexpr int kMaxCells = 1 << 20;

    ScreenBuffer(int columns, int rows);

    // New cells are blank (a space in light grey on black, the console's
    // default); cells inside both sizes keep their contents. False, with
    // nothing changed, for a size below 1 x 1 or above the limits.
    bool resize(int columns, int rows);

    // Copies the cells of source (sourceSize, row-major) starting at
    // sourceOrigin into region. The region is cut to what the source holds
    // and to the buffer, and on return is the rectangle actually written
    // (0, 0, -1, -1 when nothing was). False for a missing or malformed
    // source; nothing is copied then.
    bool write(const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region);
    // The same copy for true-colour cells, with the same clipping.
    bool writeTrueColor(const TrueColorCell* source, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region);

    // The same copy for glyph cells; their mark is 2.
    bool writeGlyphs(const GlyphColorCell* source, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region);

    const CHAR_INFO* cells() const { return cells_.data(); }
    // Both null until the first true-colour write (a buffer of console cells
    // alone carries nothing extra); then a true-colour cell per cell and a
    // mark per cell, non-zero where the true-colour cell is the one shown.
    const TrueColorCell* trueColorCells() const { return trueCells_.empty() ? nullptr : trueCells_.data(); }
    const uint8_t* trueColorMarks() const { return trueMarks_.empty() ? nullptr : trueMarks_.data(); }
    // Null until the first glyph write; then a glyph cell per cell, shown
    // where the mark is 2.
    const GlyphColorCell* glyphCells() const { return glyphCells_.empty() ? nullptr : glyphCells_.data(); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Hidden until a program asks for it: the picture gives the cursor no
    // place of its own, so a visible one would blink wherever the last
    // cell was drawn.
    bool cursorVisible = false;
    DWORD cursorSize = 25;
    DWORD mode = 0;

private:
    void ensureTrueCells();
    // Clips the copy of a sourceSize block from sourceOrigin into region
    // and calls copyRow(sourceIndex, bufferIndex, count) for each row.
    template <typename CopyRow>
    bool copyBlock(bool hasSource, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region, CopyRow copyRow);

    int columns_;
    int rows_;
    std::vector<CHAR_INFO> cells_;
    std::vector<TrueColorCell> trueCells_;
    std::vector<uint8_t> trueMarks_;
    std::vector<GlyphColorCell> glyphCells_;
};

}  // namespace glyph::term
