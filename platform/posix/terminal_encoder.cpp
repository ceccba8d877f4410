// The frame encoder. Nothing the terminal shows is trusted across frames
// except the cell contents: each frame starts with an absolute move and a
// full colour setting and ends with the colours reset, so stray output from
// elsewhere (a library's message on stderr) cannot shift or recolour frames.
// Auto-wrap is switched off on every full repaint and the cursor position is
// taken as unknown after the last column, so no write can wrap or scroll.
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
// (9) and a three-byte glyph.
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

}  // namespace

TerminalEncoder::TerminalEncoder() { setBufferSize(0, 0); }

void TerminalEncoder::setBufferSize(int columns, int rows) {
    columns_ = columns > 0 && rows > 0 ? columns : 0;
    rows_ = columns > 0 && rows > 0 ? rows : 0;
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    shown_ = std::make_unique<uint16_t[]>(std::max<size_t>(cells, 1));
    capacity_ = kMaxFrameOverhead + cells * kMaxBytesPerCell;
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

void TerminalEncoder::moveTo(int x, int y) {
    if (cursorY_ == y && cursorX_ == x) return;
    // Forward on the same row: "ESC[nC" is shorter than an absolute move
    // unless the row and column numbers are tiny.
    if (cursorY_ == y && cursorX_ >= 0 && x > cursorX_) {
        const int gap = x - cursorX_;
        const int forwardCost = 3 + (gap > 1 ? digitCount(gap) : 0);
        const int absoluteCost = 4 + digitCount(y + 1) + digitCount(x + 1);
        if (forwardCost <= absoluteCost) {
            put("\x1b[");
            if (gap > 1) putNumber(gap);
            *cursor_++ = 'C';
            cursorX_ = x;
            return;
        }
    }
    if (x == 0 && y == 0) {
        put("\x1b[H");
    } else {
        put("\x1b[");
        putNumber(y + 1);
        *cursor_++ = ';';
        putNumber(x + 1);
        *cursor_++ = 'H';
    }
    cursorX_ = x;
    cursorY_ = y;
}

void TerminalEncoder::setColours(int foreground, int background) {
    const bool newForeground = foreground != foreground_;
    const bool newBackground = background != background_;
    if (!newForeground && !newBackground) return;
    put("\x1b[");
    if (newForeground) {
        putNumber((foreground & 8 ? 90 : 30) + ansiColour(foreground));
        if (newBackground) *cursor_++ = ';';
    }
    if (newBackground) putNumber((background & 8 ? 100 : 40) + ansiColour(background));
    *cursor_++ = 'm';
    foreground_ = foreground;
    background_ = background;
}

std::string_view TerminalEncoder::encode(const CHAR_INFO* cells) {
    char* const begin = output_.get();
    cursor_ = begin;
    cursorX_ = cursorY_ = -1;
    foreground_ = background_ = -1;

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
        for (int x = 0; x < visibleColumns; ++x) {
            const uint8_t glyph = static_cast<uint8_t>(row[x].Char.AsciiChar);
            const uint16_t key = static_cast<uint16_t>(glyph | (row[x].Attributes & 0xFFu) << 8);
            if (!full && shownRow[x] == key) continue;
            if (!started) {
                started = true;
                put(kBeginUpdate);
            }
            moveTo(x, y);
            setColours(row[x].Attributes & 0x0F, (row[x].Attributes >> 4) & 0x0F);
            const Utf8Glyph& utf8 = cp437ToUtf8(glyph);
            put(std::string_view(utf8.bytes, utf8.length));
            shownRow[x] = key;
            // At the right edge terminals differ (pending wrap or not), so
            // the next cell is reached by an absolute move.
            cursorX_ = x + 1 < terminalColumns_ ? x + 1 : -1;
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
