// The frame encoder. Nothing the terminal shows is trusted across frames
// except the cell contents: each frame starts with an absolute move and a
// full colour setting and ends with the colours reset, so stray output from
// elsewhere (a library's message on stderr) cannot shift or recolour frames.
// Auto-wrap is switched off on every full repaint and the cursor position is
// taken as unknown after the last column, so no write can wrap or scroll.
// Each row's changed cells go out left to right or colour by colour,
// whichever takes fewer bytes.
#include "platform/posix/terminal_encoder.h"

#include <algorithm>
#include <cstring>

#include "platform/posix/cp437_unicode.h"

namespace glyph::term {

namespace {

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
constexpr std::string_view kNoAutoWrap = "\x1b[?7l";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kResetColoursShort = "\x1b[m";

// The longest cell: a move "ESC[rrrrr;cccccH" (14), colours "ESC[97;107m"
// (9) and a three-byte glyph. A row is written twice at most (the second
// try after the first), so one row's worth is kept spare.
constexpr size_t kMaxBytesPerCell = 14 + 9 + 3;
constexpr size_t kMaxFrameOverhead = kBeginUpdate.size() + kNoAutoWrap.size() + kResetColours.size() +
                                     kClearScreen.size() + kResetColoursShort.size() + kEndUpdate.size();

int digitCount(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// What the terminal shows for a cell: glyph byte and attribute low byte.
uint16_t keyOf(const CHAR_INFO& cell) {
    return static_cast<uint16_t>(static_cast<uint8_t>(cell.Char.AsciiChar) | (cell.Attributes & 0xFFu) << 8);
}

}  // namespace

TerminalEncoder::TerminalEncoder() { setBufferSize(0, 0); }

void TerminalEncoder::setBufferSize(int columns, int rows) {
    columns_ = columns > 0 && rows > 0 ? columns : 0;
    rows_ = columns > 0 && rows > 0 ? rows : 0;
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    shown_ = std::make_unique<uint16_t[]>(std::max<size_t>(cells, 1));
    changed_ = std::make_unique<int[]>(std::max(columns_, 1));
    written_ = std::make_unique<bool[]>(std::max(columns_, 1));
    capacity_ = kMaxFrameOverhead + (cells + static_cast<size_t>(columns_)) * kMaxBytesPerCell;
    output_ = std::make_unique<char[]>(capacity_);
    fullRepaint_ = true;
    clearFirst_ = true;
}

void TerminalEncoder::setTerminalSize(int columns, int rows) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    if (columns == terminalColumns_ && rows == terminalRows_) return;
    terminalColumns_ = columns;
    terminalRows_ = rows;
    fullRepaint_ = true;
    clearFirst_ = true;
}

void TerminalEncoder::put(std::string_view bytes) {
    std::memcpy(cursor_, bytes.data(), bytes.size());
    cursor_ += bytes.size();
}

void TerminalEncoder::putNumber(int value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) *cursor_++ = digits[--n];
}

// The shortest of: an absolute move; on the same row, a move to a column
// ("ESC[nG") or a relative move forward or back ("ESC[nC", "ESC[nD").
void TerminalEncoder::moveTo(int x, int y) {
    if (state_.cursorY == y && state_.cursorX == x) return;
    char kind = 'H';
    int cost = (x == 0 && y == 0) ? 3 : 4 + digitCount(y + 1) + digitCount(x + 1);
    int count = 0;
    if (state_.cursorY == y) {
        const int toColumnCost = x == 0 ? 3 : 3 + digitCount(x + 1);
        if (toColumnCost < cost) {
            kind = 'G';
            cost = toColumnCost;
            count = x + 1;
        }
        if (state_.cursorX >= 0) {
            const int distance = x > state_.cursorX ? x - state_.cursorX : state_.cursorX - x;
            const int relativeCost = distance == 1 ? 3 : 3 + digitCount(distance);
            if (relativeCost < cost) {
                kind = x > state_.cursorX ? 'C' : 'D';
                cost = relativeCost;
                count = distance;
            }
        }
    }
    put("\x1b[");
    if (kind == 'H') {
        if (x != 0 || y != 0) {
            putNumber(y + 1);
            *cursor_++ = ';';
            putNumber(x + 1);
        }
    } else if (count > 1) {
        putNumber(count);
    }
    *cursor_++ = kind;
    state_.cursorX = x;
    state_.cursorY = y;
}

void TerminalEncoder::setColours(int foreground, int background) {
    const bool newForeground = foreground != state_.foreground;
    const bool newBackground = background != state_.background;
    if (!newForeground && !newBackground) return;
    put("\x1b[");
    if (newForeground) {
        putNumber((foreground & 8 ? 90 : 30) + ansiColour(foreground));
        if (newBackground) *cursor_++ = ';';
    }
    if (newBackground) putNumber((background & 8 ? 100 : 40) + ansiColour(background));
    *cursor_++ = 'm';
    ++colourChanges_;
    state_.foreground = foreground;
    state_.background = background;
}

void TerminalEncoder::writeCell(const CHAR_INFO& cell, int x, int y) {
    moveTo(x, y);
    setColours(cell.Attributes & 0x0F, (cell.Attributes >> 4) & 0x0F);
    const Utf8Glyph& utf8 = cp437ToUtf8(static_cast<uint8_t>(cell.Char.AsciiChar));
    put(std::string_view(utf8.bytes, utf8.length));
    // At the right edge terminals differ (pending wrap, or none, or an
    // early wrap where auto-wrap could not be switched off), so the next
    // cell is reached by an absolute move.
    if (x + 1 < terminalColumns_) {
        state_.cursorX = x + 1;
    } else {
        state_.cursorX = -1;
        state_.cursorY = -1;
    }
}

void TerminalEncoder::writeRowInOrder(const CHAR_INFO* row, int y, int changedCount) {
    for (int i = 0; i < changedCount; ++i) writeCell(row[changed_[i]], changed_[i], y);
}

// A dithered area alternates two attributes cell by cell; written in
// order it needs a colour change per cell, written colour by colour a
// three-byte step over the other colour's cells. The colours the terminal
// has set go first.
void TerminalEncoder::writeRowByColour(const CHAR_INFO* row, int y, int changedCount) {
    for (int i = 0; i < changedCount; ++i) written_[i] = false;
    int firstUnwritten = 0;
    int remaining = changedCount;
    while (remaining > 0) {
        while (written_[firstUnwritten]) ++firstUnwritten;
        int first = firstUnwritten;
        for (int i = firstUnwritten; i < changedCount; ++i) {
            const WORD a = row[changed_[i]].Attributes;
            if (!written_[i] && (a & 0x0F) == state_.foreground && ((a >> 4) & 0x0F) == state_.background) {
                first = i;
                break;
            }
        }
        const uint8_t attributes = static_cast<uint8_t>(row[changed_[first]].Attributes);
        for (int i = first; i < changedCount; ++i) {
            if (written_[i] || static_cast<uint8_t>(row[changed_[i]].Attributes) != attributes) continue;
            writeCell(row[changed_[i]], changed_[i], y);
            written_[i] = true;
            --remaining;
        }
    }
}

std::string_view TerminalEncoder::encode(const CHAR_INFO* cells) {
    char* const begin = output_.get();
    cursor_ = begin;
    state_ = TerminalState{};

    const int visibleColumns = std::min(columns_, terminalColumns_);
    const int visibleRows = std::min(rows_, terminalRows_);
    const bool full = fullRepaint_;
    bool started = false;

    if (full) {
        started = true;
        put(kBeginUpdate);
        put(kNoAutoWrap);
        if (clearFirst_) {
            put(kResetColours);
            put(kClearScreen);
        }
    }
    for (int y = 0; y < visibleRows; ++y) {
        const CHAR_INFO* row = cells + static_cast<std::ptrdiff_t>(y) * columns_;
        uint16_t* shownRow = shown_.get() + static_cast<std::ptrdiff_t>(y) * columns_;
        int changedCount = 0;
        bool severalColours = false;
        for (int x = 0; x < visibleColumns; ++x) {
            const uint16_t key = keyOf(row[x]);
            if (!full && shownRow[x] == key) continue;
            if (changedCount > 0 && (row[x].Attributes & 0xFF) != (row[changed_[0]].Attributes & 0xFF)) {
                severalColours = true;
            }
            changed_[changedCount++] = x;
            shownRow[x] = key;
        }
        if (changedCount == 0) continue;
        if (!started) {
            started = true;
            put(kBeginUpdate);
        }
        char* const rowStart = cursor_;
        const TerminalState before = state_;
        colourChanges_ = 0;
        writeRowInOrder(row, y, changedCount);
        if (!severalColours || colourChanges_ <= 2) continue;

        char* const inOrderEnd = cursor_;
        const TerminalState afterInOrder = state_;
        state_ = before;
        writeRowByColour(row, y, changedCount);
        const size_t inOrderLength = static_cast<size_t>(inOrderEnd - rowStart);
        const size_t byColourLength = static_cast<size_t>(cursor_ - inOrderEnd);
        if (byColourLength < inOrderLength) {
            std::memmove(rowStart, inOrderEnd, byColourLength);
            cursor_ = rowStart + byColourLength;
        } else {
            cursor_ = inOrderEnd;
            state_ = afterInOrder;
        }
    }
    if (started) {
        put(kResetColoursShort);
        put(kEndUpdate);
    }
    fullRepaint_ = false;
    clearFirst_ = false;
    return std::string_view(begin, static_cast<size_t>(cursor_ - begin));
}

}  // namespace glyph::term
