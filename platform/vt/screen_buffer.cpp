// The in-memory screen buffer and its block copy.
#include "platform/vt/screen_buffer.h"

#include <algorithm>
#include <cstddef>

namespace glyph::term {

namespace {

// ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, a new buffer's mode.
constexpr DWORD kDefaultOutputMode = 0x0003;
// Red, green and blue foreground with no background bits: light grey on black.
constexpr WORD kDefaultAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

// Zeroing the wide field first clears the byte that AsciiChar leaves untouched, so the cell holds
// only the space.
CHAR_INFO blankCell() {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = 0;
    cell.Char.AsciiChar = ' ';
    cell.Attributes = kDefaultAttributes;
    return cell;
}

// The product is taken in long long because 32767 x 32767 overflows int. A size can pass on each
// side and still fail on the product: 2000 x 600 is 1,200,000 cells, above kMaxCells (1,048,576).
bool isAcceptedSize(int columns, int rows) {
    return columns >= 1 && rows >= 1 && columns <= ScreenBuffer::kMaxSide && rows <= ScreenBuffer::kMaxSide &&
           static_cast<long long>(columns) * rows <= ScreenBuffer::kMaxCells;
}

// The cells of a columns x rows grid made from old (oldColumns wide): those
// inside both sizes kept, the rest set to fill.
template <typename Cell>
std::vector<Cell> keepOverlap(const std::vector<Cell>& old, int oldColumns, int columns, int rows, Cell fill) {
    std::vector<Cell> resized(static_cast<size_t>(columns) * rows, fill);
    // The old height comes from the vector's length. The constructor's first resize has oldColumns
    // 0 and an empty vector, so nothing is kept and every cell is fill.
    const int oldRows = oldColumns > 0 ? static_cast<int>(old.size() / static_cast<size_t>(oldColumns)) : 0;
    const int keepColumns = std::min(columns, oldColumns);
    const int keepRows = std::min(rows, oldRows);
    // From 80 x 25 to 100 x 20, 20 rows of 80 cells are kept. Each row moves from offset y*80 to
    // y*100, and the last 20 cells of each row stay fill.
    for (int y = 0; y < keepRows; ++y) {
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(y) * oldColumns, keepColumns,
                    resized.begin() + static_cast<std::ptrdiff_t>(y) * columns);
    }
    return resized;
}

}  // namespace

// columns_ starts at 0 so the first resize builds from nothing. A rejected size falls back to 80 x
// 25.
ScreenBuffer::ScreenBuffer(int columns, int rows) : columns_(0), rows_(0) {
    mode = kDefaultOutputMode;
    if (!resize(columns, rows)) resize(80, 25);
}

bool ScreenBuffer::resize(int columns, int rows) {
    if (!isAcceptedSize(columns, rows)) return false;
    // keepOverlap reads the old width from columns_, so columns_ and rows_ change only after every
    // plane is rebuilt. The side planes are rebuilt only if they already exist.
    cells_ = keepOverlap(cells_, columns_, columns, rows, blankCell());
    if (!trueCells_.empty()) {
        trueCells_ = keepOverlap(trueCells_, columns_, columns, rows, TrueColorCell{});
        trueMarks_ = keepOverlap(trueMarks_, columns_, columns, rows, uint8_t{0});
        if (!glyphCells_.empty()) glyphCells_ = keepOverlap(glyphCells_, columns_, columns, rows, GlyphColorCell{U' ', 0, 0});
    }
    columns_ = columns;
    rows_ = rows;
    return true;
}

template <typename CopyRow>
bool ScreenBuffer::copyBlock(bool hasSource, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region,
                             CopyRow copyRow) {
    // A null source, an empty source or an origin outside the source is refused before region is
    // touched.
    if (!hasSource || sourceSize.X < 1 || sourceSize.Y < 1 || sourceOrigin.X < 0 || sourceOrigin.Y < 0 ||
        sourceOrigin.X >= sourceSize.X || sourceOrigin.Y >= sourceSize.Y) {
        return false;
    }
    // All in int: SHORT corners cannot overflow it.
    const int left = region.Left;
    const int top = region.Top;
    // The source holds sourceSize minus sourceOrigin cells from the origin. With width 10, origin
    // 4 and Left 2, Right is cut to 2 + 6 - 1 = 7.
    const int right = std::min<int>(region.Right, left + (sourceSize.X - sourceOrigin.X) - 1);
    const int bottom = std::min<int>(region.Bottom, top + (sourceSize.Y - sourceOrigin.Y) - 1);
    // Clipping a negative Left or Top to 0 also skips that many source cells, through (clippedLeft
    // - left) and (y - top).
    const int clippedLeft = std::max(left, 0);
    const int clippedTop = std::max(top, 0);
    const int clippedRight = std::min(right, columns_ - 1);
    const int clippedBottom = std::min(bottom, rows_ - 1);

    // Nothing is left to write, yet the source was well formed, so this still counts as success.
    if (clippedLeft > clippedRight || clippedTop > clippedBottom) {
        region = SMALL_RECT{0, 0, -1, -1};
        return true;
    }
    for (int y = clippedTop; y <= clippedBottom; ++y) {
        // Rows are counted from the unclipped top. With top -2, buffer row 0 takes source row
        // sourceOrigin.Y + 2.
        const int sourceRow = sourceOrigin.Y + (y - top);
        copyRow(static_cast<std::ptrdiff_t>(sourceRow) * sourceSize.X + sourceOrigin.X + (clippedLeft - left),
                static_cast<std::ptrdiff_t>(y) * columns_ + clippedLeft, clippedRight - clippedLeft + 1);
    }
    region = SMALL_RECT{static_cast<SHORT>(clippedLeft), static_cast<SHORT>(clippedTop),
                        static_cast<SHORT>(clippedRight), static_cast<SHORT>(clippedBottom)};
    return true;
}

bool ScreenBuffer::write(const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region) {
    return copyBlock(source != nullptr, sourceSize, sourceOrigin, region,
                     [&](std::ptrdiff_t from, std::ptrdiff_t to, int count) {
                         std::copy_n(source + from, count, cells_.begin() + to);
                         // A console write clears the mark, so the console cell is the one shown
                         // again.
                         if (!trueMarks_.empty()) std::fill_n(trueMarks_.begin() + to, count, uint8_t{0});
                     });
}

// The true-colour planes cost nothing until a finer picture is first written.
void ScreenBuffer::ensureTrueCells() {
    // Sized from cells_, which always has the current size.
    if (!trueCells_.empty()) return;
    trueCells_.assign(cells_.size(), TrueColorCell{});
    trueMarks_.assign(cells_.size(), 0);
}

bool ScreenBuffer::writeTrueColor(const TrueColorCell* source, COORD sourceSize, COORD sourceOrigin,
                                  SMALL_RECT& region) {
    return copyBlock(source != nullptr, sourceSize, sourceOrigin, region,
                     [&](std::ptrdiff_t from, std::ptrdiff_t to, int count) {
                         // Called inside the row copy, so a region clipped to nothing allocates no
                         // planes.
                         ensureTrueCells();
                         std::copy_n(source + from, count, trueCells_.begin() + to);
                         std::fill_n(trueMarks_.begin() + to, count, uint8_t{1});
                     });
}

bool ScreenBuffer::writeGlyphs(const GlyphColorCell* source, COORD sourceSize, COORD sourceOrigin,
                               SMALL_RECT& region) {
    return copyBlock(source != nullptr, sourceSize, sourceOrigin, region,
                     [&](std::ptrdiff_t from, std::ptrdiff_t to, int count) {
                         ensureTrueCells();
                         // A glyph plane needs the mark plane too, which ensureTrueCells has just
                         // made.
                         if (glyphCells_.empty()) glyphCells_.assign(cells_.size(), GlyphColorCell{U' ', 0, 0});
                         std::copy_n(source + from, count, glyphCells_.begin() + to);
                         std::fill_n(trueMarks_.begin() + to, count, uint8_t{2});
                     });
}

}  // namespace glyph::term
