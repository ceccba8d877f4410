// The frame encoder. Nothing the terminal shows is trusted across frames
// except the cell contents: each frame starts with an absolute move and a
// full colour setting and ends with the colours reset, so stray output from
// elsewhere (a library's message on stderr) cannot shift or recolour frames.
// Auto-wrap is switched off on every full repaint and the cursor position is
// taken as unknown after the last column, so no write can wrap or scroll.
// Each row's changed cells go out left to right or colour by colour,
// whichever takes fewer bytes. A true-colour cell is the lower half block
// with its lower pixel as foreground and its upper pixel as background,
// exactly as a console cell of the picture shows its two pixels.
#include "platform/posix/terminal_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/console_palette.h"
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
// (9) and a three-byte glyph; with 24-bit colours the colours take up to
// "ESC[38;2;rrr;ggg;bbb;48;2;rrr;ggg;bbbm" (38). A row is written twice at
// most (the second try after the first), so one row's worth is kept spare.
constexpr size_t kMaxBytesPerCell = 14 + 9 + 3;
constexpr size_t kMaxBytesPerDirectCell = 14 + 38 + 3;
// The code page 437 byte of the lower half block.
constexpr uint8_t kLowerHalfBlock = 220;
constexpr uint64_t kTrueColourKey = uint64_t{1} << 48;
constexpr size_t kMaxFrameOverhead = kBeginUpdate.size() + kNoAutoWrap.size() + kResetColours.size() +
                                     kClearScreen.size() + kResetColoursShort.size() + kEndUpdate.size();

// Decimal text of 0 to 999 (every colour value, SGR code and most cursor
// numbers), written as one four-byte copy of which `length` bytes count.
struct DecimalText {
    char digits[4];
    uint8_t length;
};
constexpr int kDecimalTableSize = 1000;
constexpr std::array<DecimalText, kDecimalTableSize> kDecimals = [] {
    std::array<DecimalText, kDecimalTableSize> table{};
    for (int value = 0; value < kDecimalTableSize; ++value) {
        DecimalText& text = table[static_cast<size_t>(value)];
        const int length = value >= 100 ? 3 : value >= 10 ? 2 : 1;
        int rest = value;
        for (int i = length - 1; i >= 0; --i) {
            text.digits[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        text.length = static_cast<uint8_t>(length);
    }
    return table;
}();
// Room past the last byte for the fixed-size copies.
constexpr size_t kCopySlack = sizeof(DirectColourText::bytes);

int digitCount(int value) {
    if (value >= 0 && value < kDecimalTableSize) return kDecimals[static_cast<size_t>(value)].length;
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// What the terminal shows for a cell: glyph byte and attribute low byte.
uint64_t keyOf(const CHAR_INFO& cell) {
    return static_cast<uint8_t>(cell.Char.AsciiChar) | (cell.Attributes & 0xFFu) << 8;
}

uint64_t keyOf(const TrueColorCell& cell) {
    return kTrueColourKey | uint64_t{cell.lower & 0xFFFFFFu} << 24 | (cell.upper & 0xFFFFFFu);
}

// Where a row's bytes go: written at the output's cursor, or only counted,
// to learn which of two ways to write a row is shorter before writing it.
// Both take the same calls, so a count is exactly the length written.
class ByteWriter {
public:
    explicit ByteWriter(char*& cursor) : cursor_(cursor) {}
    void put(std::string_view bytes) {
        std::memcpy(cursor_, bytes.data(), bytes.size());
        cursor_ += bytes.size();
    }
    void putByte(char byte) { *cursor_++ = byte; }
    void putNumber(int value) {
        if (value >= 0 && value < kDecimalTableSize) {
            const DecimalText& text = kDecimals[static_cast<size_t>(value)];
            std::memcpy(cursor_, text.digits, sizeof text.digits);
            cursor_ += text.length;
            return;
        }
        char digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0) *cursor_++ = digits[--n];
    }
    void putColourText(const DirectColourText& text) {
        std::memcpy(cursor_, text.bytes, sizeof text.bytes);
        cursor_ += text.length;
    }
    // The whole glyph record is copied; only its length in bytes counts.
    void putGlyph(const Utf8Glyph& glyph) {
        static_assert(sizeof glyph <= kCopySlack);
        std::memcpy(cursor_, &glyph, sizeof glyph);
        cursor_ += glyph.length;
    }

private:
    char*& cursor_;
};

// Counts up to a limit: a row's cells stop being counted once the count
// has passed it, since then only that is wanted.
class ByteCounter {
public:
    explicit ByteCounter(size_t limit) : limit_(limit) {}
    void put(std::string_view bytes) { count_ += bytes.size(); }
    void putByte(char) { ++count_; }
    void putNumber(int value) { count_ += static_cast<size_t>(digitCount(value)); }
    void putGlyph(const Utf8Glyph& glyph) { count_ += glyph.length; }
    void putColourText(const DirectColourText& text) { count_ += text.length; }
    bool passedLimit() const { return count_ > limit_; }

private:
    size_t count_ = 0;
    size_t limit_;
};

}  // namespace

TerminalEncoder::TerminalEncoder() {
    setColorForm(TerminalColorForm::Ansi16);
    setBufferSize(0, 0);
}

void TerminalEncoder::setBufferSize(int columns, int rows) {
    columns_ = columns > 0 && rows > 0 ? columns : 0;
    rows_ = columns > 0 && rows > 0 ? rows : 0;
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    const size_t rowCells = static_cast<size_t>(std::max(columns_, 1));
    shown_ = std::make_unique<uint64_t[]>(std::max<size_t>(cells, 1));
    changed_ = std::make_unique<int[]>(rowCells);
    changedForeground_ = std::make_unique<int[]>(rowCells);
    changedBackground_ = std::make_unique<int[]>(rowCells);
    changedGlyph_ = std::make_unique<uint8_t[]>(rowCells);
    groupSlotCount_ = 1;
    while (groupSlotCount_ < 2 * rowCells) groupSlotCount_ *= 2;
    groupSlot_ = std::make_unique<int[]>(groupSlotCount_);
    groupSlotOf_ = std::make_unique<int[]>(rowCells);
    groupForeground_ = std::make_unique<int[]>(rowCells);
    groupBackground_ = std::make_unique<int[]>(rowCells);
    groupFirst_ = std::make_unique<int[]>(rowCells);
    groupLast_ = std::make_unique<int[]>(rowCells);
    nextInGroup_ = std::make_unique<int[]>(rowCells);
    allocateOutput();
    fullRepaint_ = true;
    clearFirst_ = true;
}

// 24-bit colour settings are four times as long as the 16-colour ones, so
// the room for them is only taken once they can occur.
void TerminalEncoder::allocateOutput() {
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    capacity_ = kMaxFrameOverhead + kCopySlack +
                (cells + static_cast<size_t>(columns_)) * (directCapacity_ ? kMaxBytesPerDirectCell : kMaxBytesPerCell);
    output_ = std::make_unique<char[]>(capacity_);
}

void TerminalEncoder::setColorForm(TerminalColorForm form) {
    for (int colour = 0; colour < 16; ++colour) {
        consoleColours_[colour] =
            form == TerminalColorForm::ConsolePalette ? kDirectColour | static_cast<int>(kConsolePaletteRgb[colour])
                                                      : colour;
    }
    if (form == form_) return;
    form_ = form;
    fullRepaint_ = true;
    if (form == TerminalColorForm::ConsolePalette && !directCapacity_) {
        directCapacity_ = true;
        allocateOutput();
    }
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

// The shortest of: an absolute move; on the same row, a move to a column
// ("ESC[nG") or a relative move forward or back ("ESC[nC", "ESC[nD").
template <typename Sink>
void TerminalEncoder::moveTo(Sink& out, int x, int y) {
    if (state_.cursorY == y && state_.cursorX == x) return;
    // Over one cell on the same row, the commonest move of a row written
    // colour by colour: three bytes, which no other form matches.
    if (state_.cursorY == y && state_.cursorX >= 0 && x == state_.cursorX + 1) {
        out.put("\x1b[C");
        state_.cursorX = x;
        return;
    }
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
    out.put("\x1b[");
    if (kind == 'H') {
        if (x != 0 || y != 0) {
            out.putNumber(y + 1);
            out.putByte(';');
            out.putNumber(x + 1);
        }
    } else if (count > 1) {
        out.putNumber(count);
    }
    out.putByte(kind);
    state_.cursorX = x;
    state_.cursorY = y;
}

template <typename Sink>
void TerminalEncoder::putColour(Sink& out, int colour, bool foreground) {
    if ((colour & kDirectColour) == 0) {
        out.putNumber((colour & 8 ? (foreground ? 90 : 100) : (foreground ? 30 : 40)) + ansiColour(colour));
        return;
    }
    // The same few colours come back cell after cell: their text is kept in
    // a small table, one slot per colour's hash.
    const auto rgb = static_cast<uint32_t>(colour) & 0xFFFFFFu;
    DirectColourText& text = directColourText_[(foreground ? 0u : 256u) + ((rgb * 0x9E3779B1u) >> 24)];
    if (text.colour != colour) {
        char* cursor = text.bytes;
        ByteWriter writer(cursor);
        writer.put(foreground ? "38;2;" : "48;2;");
        writer.putNumber(static_cast<int>(rgb >> 16));
        writer.putByte(';');
        writer.putNumber(static_cast<int>((rgb >> 8) & 0xFF));
        writer.putByte(';');
        writer.putNumber(static_cast<int>(rgb & 0xFF));
        text.length = static_cast<uint8_t>(cursor - text.bytes);
        text.colour = colour;
    }
    out.putColourText(text);
}

template <typename Sink>
void TerminalEncoder::setColours(Sink& out, int foreground, int background) {
    const bool newForeground = foreground != state_.foreground;
    const bool newBackground = background != state_.background;
    if (!newForeground && !newBackground) return;
    out.put("\x1b[");
    if (newForeground) {
        putColour(out, foreground, true);
        if (newBackground) out.putByte(';');
    }
    if (newBackground) putColour(out, background, false);
    out.putByte('m');
    state_.foreground = foreground;
    state_.background = background;
}

template <typename Sink>
void TerminalEncoder::writeCell(Sink& out, int index, int y) {
    const int x = changed_[index];
    moveTo(out, x, y);
    setColours(out, changedForeground_[index], changedBackground_[index]);
    out.putGlyph(cp437ToUtf8(changedGlyph_[index]));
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

template <typename Sink>
void TerminalEncoder::writeRowInOrder(Sink& out, int y, int changedCount) {
    for (int i = 0; i < changedCount; ++i) {
        writeCell(out, i, y);
        if constexpr (std::is_same_v<Sink, ByteCounter>) {
            if (out.passedLimit()) return;
        }
    }
}

// How many colour settings writing the row in order takes, from the
// colours the terminal has set.
int TerminalEncoder::colourChangesInOrder(int changedCount) const {
    int changes = 0;
    int foreground = state_.foreground;
    int background = state_.background;
    for (int i = 0; i < changedCount; ++i) {
        if (changedForeground_[i] != foreground || changedBackground_[i] != background) {
            ++changes;
            foreground = changedForeground_[i];
            background = changedBackground_[i];
        }
    }
    return changes;
}

// A dithered area alternates two attributes cell by cell; written in
// order it needs a colour change per cell, written colour by colour a
// three-byte step over the other colour's cells. The colours the terminal
// has set go first, then each pair of colours in the order it first appears
// in the row, each pair's cells left to right. The cells are grouped by pair
// in one pass (a small hash of the pairs), so a row of many colours costs no
// more than a row of few; the count of pairs is returned.
int TerminalEncoder::groupByColour(int changedCount) {
    int groups = 0;
    const uint32_t slotMask = static_cast<uint32_t>(groupSlotCount_ - 1);
    for (int i = 0; i < changedCount; ++i) {
        const int foreground = changedForeground_[i];
        const int background = changedBackground_[i];
        uint32_t slot = (static_cast<uint32_t>(foreground) * 0x9E3779B1u ^ static_cast<uint32_t>(background) * 0x85EBCA77u) &
                        slotMask;
        int group = -1;
        while (groupSlot_[slot] != 0) {
            const int candidate = groupSlot_[slot] - 1;
            if (groupForeground_[candidate] == foreground && groupBackground_[candidate] == background) {
                group = candidate;
                break;
            }
            slot = (slot + 1) & slotMask;
        }
        if (group < 0) {
            group = groups++;
            groupSlot_[slot] = group + 1;
            groupSlotOf_[group] = static_cast<int>(slot);
            groupForeground_[group] = foreground;
            groupBackground_[group] = background;
            groupFirst_[group] = i;
        } else {
            nextInGroup_[groupLast_[group]] = i;
        }
        groupLast_[group] = i;
        nextInGroup_[i] = -1;
    }
    for (int g = 0; g < groups; ++g) groupSlot_[groupSlotOf_[g]] = 0;
    return groups;
}

template <typename Sink>
void TerminalEncoder::writeRowByColour(Sink& out, int y, int groups) {
    int setGroup = -1;
    for (int g = 0; g < groups; ++g) {
        if (groupForeground_[g] == state_.foreground && groupBackground_[g] == state_.background) setGroup = g;
    }
    for (int turn = -1; turn < groups; ++turn) {
        const int g = turn < 0 ? setGroup : turn;
        if (g < 0 || (turn >= 0 && g == setGroup)) continue;
        for (int i = groupFirst_[g]; i >= 0; i = nextInGroup_[i]) {
            writeCell(out, i, y);
            if constexpr (std::is_same_v<Sink, ByteCounter>) {
                if (out.passedLimit()) return;
            }
        }
    }
}

// A row with more than two colour changes in order may be shorter colour by
// colour; it is written colour by colour only when that is strictly
// shorter. The likelier winner is written first (colour by colour when the
// row has few pairs of colours, as dithered areas do) and the other way only
// counted, until its count passes the written length.
template <typename Writer>
void TerminalEncoder::writeShorterRow(Writer& out, int y, int changedCount) {
    const TerminalState before = state_;
    const int groups = groupByColour(changedCount);
    char* const rowStart = cursor_;
    if (2 * groups <= changedCount) {
        writeRowByColour(out, y, groups);
        const TerminalState afterByColour = state_;
        state_ = before;
        ByteCounter inOrder(static_cast<size_t>(cursor_ - rowStart));
        writeRowInOrder(inOrder, y, changedCount);
        if (inOrder.passedLimit()) {
            state_ = afterByColour;
            return;
        }
        cursor_ = rowStart;
        state_ = before;
        writeRowInOrder(out, y, changedCount);
        return;
    }
    writeRowInOrder(out, y, changedCount);
    const TerminalState afterInOrder = state_;
    state_ = before;
    // Colour by colour wins only with at most one byte fewer.
    ByteCounter byColour(static_cast<size_t>(cursor_ - rowStart) - 1);
    writeRowByColour(byColour, y, groups);
    if (byColour.passedLimit()) {
        state_ = afterInOrder;
        return;
    }
    cursor_ = rowStart;
    state_ = before;
    writeRowByColour(out, y, groups);
}

std::string_view TerminalEncoder::encode(const CHAR_INFO* cells, const TrueColorCell* trueCells,
                                         const uint8_t* trueMarks) {
    if (trueCells == nullptr || trueMarks == nullptr) {
        trueCells = nullptr;
        trueMarks = nullptr;
    } else if (!directCapacity_) {
        directCapacity_ = true;
        allocateOutput();
    }
    char* const begin = output_.get();
    cursor_ = begin;
    ByteWriter out(cursor_);
    state_ = TerminalState{};

    const int visibleColumns = std::min(columns_, terminalColumns_);
    const int visibleRows = std::min(rows_, terminalRows_);
    const bool full = fullRepaint_;
    bool started = false;

    if (full) {
        started = true;
        out.put(kBeginUpdate);
        out.put(kNoAutoWrap);
        if (clearFirst_) {
            out.put(kResetColours);
            out.put(kClearScreen);
        }
    }
    for (int y = 0; y < visibleRows; ++y) {
        const std::ptrdiff_t rowStartIndex = static_cast<std::ptrdiff_t>(y) * columns_;
        const CHAR_INFO* row = cells + rowStartIndex;
        uint64_t* shownRow = shown_.get() + rowStartIndex;
        int changedCount = 0;
        bool severalColours = false;
        for (int x = 0; x < visibleColumns; ++x) {
            int foreground;
            int background;
            uint8_t glyph;
            uint64_t key;
            if (trueMarks != nullptr && trueMarks[rowStartIndex + x] != 0) {
                const TrueColorCell& cell = trueCells[rowStartIndex + x];
                key = keyOf(cell);
                if (!full && shownRow[x] == key) continue;
                foreground = kDirectColour | static_cast<int>(cell.lower & 0xFFFFFFu);
                background = kDirectColour | static_cast<int>(cell.upper & 0xFFFFFFu);
                glyph = kLowerHalfBlock;
            } else {
                key = keyOf(row[x]);
                if (!full && shownRow[x] == key) continue;
                foreground = consoleColours_[row[x].Attributes & 0x0F];
                background = consoleColours_[(row[x].Attributes >> 4) & 0x0F];
                glyph = static_cast<uint8_t>(row[x].Char.AsciiChar);
            }
            if (changedCount > 0 && (foreground != changedForeground_[0] || background != changedBackground_[0])) {
                severalColours = true;
            }
            changed_[changedCount] = x;
            changedForeground_[changedCount] = foreground;
            changedBackground_[changedCount] = background;
            changedGlyph_[changedCount] = glyph;
            ++changedCount;
            shownRow[x] = key;
        }
        if (changedCount == 0) continue;
        if (!started) {
            started = true;
            out.put(kBeginUpdate);
        }
        if (severalColours && colourChangesInOrder(changedCount) > 2) {
            writeShorterRow(out, y, changedCount);
        } else {
            writeRowInOrder(out, y, changedCount);
        }
    }
    if (started) {
        out.put(kResetColoursShort);
        out.put(kEndUpdate);
    }
    fullRepaint_ = false;
    clearFirst_ = false;
    return std::string_view(begin, static_cast<size_t>(cursor_ - begin));
}

}  // namespace glyph::term
