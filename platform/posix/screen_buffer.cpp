// The in-memory screen buffer and its block copy.
#include "platform/posix/screen_buffer.h"

#include <algorithm>
#include <cstddef>

namespace glyph::term {

namespace {

// ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT, a new buffer's mode.
constexpr DWORD kDefaultOutputMode = 0x0003;
constexpr WORD kDefaultAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

CHAR_INFO blankCell() {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = 0;
    cell.Char.AsciiChar = ' ';
    cell.Attributes = kDefaultAttributes;
    return cell;
}

// The cell count is multiplied in long long, so two large sides cannot overflow int before the
// check.
bool isAcceptedSize(int columns, int rows) {
    return columns >= 1 && rows >= 1 && columns <= ScreenBuffer::kMaxSide && rows <= ScreenBuffer::kMaxSide &&
           static_cast<long long>(columns) * rows <= ScreenBuffer::kMaxCells;
}

}  // namespace

// With columns_ and rows_ at 0, the first resize keeps no old cells; a rejected size falls back to
// 80 by 25.
ScreenBuffer::ScreenBuffer(int columns, int rows) : columns_(0), rows_(0) {
    mode = kDefaultOutputMode;
    if (!resize(columns, rows)) resize(80, 25);
}

// A rejected size returns false and leaves the buffer as it was. Otherwise the overlapping
// top-left rectangle is copied row by row because the row stride changes: 80x25 to 40x30 keeps 40
// columns of all 25 rows.
bool ScreenBuffer::resize(int columns, int rows) {
    if (!isAcceptedSize(columns, rows)) return false;
    std::vector<CHAR_INFO> resized(static_cast<size_t>(columns) * rows, blankCell());
    const int keepColumns = std::min(columns, columns_);
    const int keepRows = std::min(rows, rows_);
    for (int y = 0; y < keepRows; ++y) {
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(y) * columns_, keepColumns,
                    resized.begin() + static_cast<std::ptrdiff_t>(y) * columns);
    }
    cells_ = std::move(resized);
    columns_ = columns;
    rows_ = rows;
    return true;
}

// Returns false only for bad source arguments; region comes back as the rectangle actually
// written, or 0,0,-1,-1 when none of it lands on the buffer.
bool ScreenBuffer::write(const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin, SMALL_RECT& region) {
    if (source == nullptr || sourceSize.X < 1 || sourceSize.Y < 1 || sourceOrigin.X < 0 || sourceOrigin.Y < 0 ||
        sourceOrigin.X >= sourceSize.X || sourceOrigin.Y >= sourceSize.Y) {
        return false;
    }
    // All in int: SHORT corners cannot overflow it.
    const int left = region.Left;
    const int top = region.Top;
    // Limited by the source cells right of the origin: width 10, origin 3 and left 5 allow at most
    // right 11.
    const int right = std::min<int>(region.Right, left + (sourceSize.X - sourceOrigin.X) - 1);
    const int bottom = std::min<int>(region.Bottom, top + (sourceSize.Y - sourceOrigin.Y) - 1);
    const int clippedLeft = std::max(left, 0);
    const int clippedTop = std::max(top, 0);
    const int clippedRight = std::min(right, columns_ - 1);
    const int clippedBottom = std::min(bottom, rows_ - 1);

    if (clippedLeft > clippedRight || clippedTop > clippedBottom) {
        region = SMALL_RECT{0, 0, -1, -1};
        return true;
    }
    for (int y = clippedTop; y <= clippedBottom; ++y) {
        // Offsets are taken from the unclipped top and left, so cells clipped off the buffer are
        // skipped in the source too: Left -2 starts two source columns in.
        const int sourceRow = sourceOrigin.Y + (y - top);
        const CHAR_INFO* from = source + static_cast<std::ptrdiff_t>(sourceRow) * sourceSize.X + sourceOrigin.X +
                                (clippedLeft - left);
        std::copy_n(from, clippedRight - clippedLeft + 1,
                    cells_.begin() + static_cast<std::ptrdiff_t>(y) * columns_ + clippedLeft);
    }
    region = SMALL_RECT{static_cast<SHORT>(clippedLeft), static_cast<SHORT>(clippedTop),
                        static_cast<SHORT>(clippedRight), static_cast<SHORT>(clippedBottom)};
    return true;
}

}  // namespace glyph::term
