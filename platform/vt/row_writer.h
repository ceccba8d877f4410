// How the terminal encoder writes the changed cells of one row: cursor
// moves, colour settings and glyphs, left to right or colour by colour.
// Private to the encoder. Cells go in runs: side by side, of one pair of
// colours, a run needs at most one move and one colour setting, then only
// its glyphs, whichever way the row is written. Everything a row's writing
// changes lives in the writer's own fields, copied in and out once per row:
// the output is written through a char pointer, which may alias any object
// reached through memory, so state kept in the encoder itself would be
// reloaded after every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/vt/cp437_unicode.h"

namespace glyph::term {

// The text of a colour setting's value, "38;2;R;G;B" or "48;2;R;G;B" for a
// 24-bit colour, "30" to "107" for a console colour, written as one
// fixed-size copy of which `length` bytes count (at most 16).
struct DirectColorText {
    int colour = -1;
    char bytes[20] = {};
    uint8_t length = 0;
};

namespace row {

// A colour as the terminal is told it: a console colour (0-15) in the
// 16-colour SGR, or kDirectColor | 0xRRGGBB in the 24-bit SGR.
constexpr int kDirectColor = 1 << 24;

// Room past the last byte for the fixed-size copies.
constexpr size_t kCopySlack = sizeof(DirectColorText::bytes);
constexpr size_t kShortCopy = 16;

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

inline int digitCount(int value) {
    if (value >= 0 && value < kDecimalTableSize) return kDecimals[static_cast<size_t>(value)].length;
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The ANSI colour order (red 1, green 2, blue 4) of a console colour (blue
// 1, green 2, red 4); the intensity bit is not part of it.
constexpr int ansiColour(int consoleColour) {
    return ((consoleColour & 1) << 2) | (consoleColour & 2) | ((consoleColour & 4) >> 2);
}

// Bytes written at a cursor, numbers from the decimal table.
class ByteWriter {
public:
    explicit ByteWriter(char* cursor) : cursor_(cursor) {}
    char* cursor() const { return cursor_; }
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

private:
    char* cursor_;
};

// A glyph's UTF-8 bytes in the low three bytes and their count in the top
// byte, as one word the writer stores whole.
inline uint32_t packedGlyph(uint8_t consoleByte) {
    uint32_t packed;
    static_assert(sizeof(Utf8Glyph) == sizeof packed);
    std::memcpy(&packed, &cp437ToUtf8(consoleByte), sizeof packed);
    return packed;
}

// The terminal's cursor and colours while one frame is encoded; -1 when
// unknown.
struct TerminalState {
    int cursorX = -1;
    int cursorY = -1;
    int foreground = -1;
    int background = -1;
};

// Changed cells of the row being written that stand side by side and have
// the same colours: columns x to endX - 1, their glyphs' UTF-8 bytes at
// glyphStart to glyphEnd of the row's glyph bytes.
struct ChangedRun {
    int x;
    int endX;
    int foreground;
    int background;
    uint32_t glyphStart;
    uint32_t glyphEnd;
};

// The row's runs grouped by pair of colours, for writing colour by colour:
// each pair's colours and first run, and each run's next run of its pair.
struct ColorGroups {
    const int* first;
    const int* foreground;
    const int* background;
    const int* next;
    int count;
};

// The text of each console colour's 16-colour setting value ("30" to
// "97" for a foreground, "40" to "107" for a background).
struct AnsiColourTexts {
    DirectColorText foreground[16];
    DirectColorText background[16];
};
inline const AnsiColourTexts& ansiColourTexts() {
    static const AnsiColourTexts texts = [] {
        AnsiColourTexts made;
        for (int colour = 0; colour < 16; ++colour) {
            for (const bool foreground : {true, false}) {
                DirectColorText& text = foreground ? made.foreground[colour] : made.background[colour];
                const int code = (colour & 8 ? (foreground ? 90 : 100) : (foreground ? 30 : 40)) + ansiColour(colour);
                const DecimalText& digits = kDecimals[static_cast<size_t>(code)];
                std::memcpy(text.bytes, digits.digits, digits.length);
                text.length = digits.length;
                text.colour = colour;
            }
        }
        return made;
    }();
    return texts;
}

// Writes runs of one row y. Moves within the row and colour settings are
// put together without branches on their form (the form a run needs
// changes from run to run too irregularly for a branch to guess): each
// piece is stored in full and the output moves on by the length that
// counts. `state` is copied in and read back by the caller once per row.
class RowWriter {
public:
    RowWriter(char* cursor, const TerminalState& state, int y, int terminalColumns, DirectColorText* colourTexts,
              const char* glyphs)
        : cursor_(cursor),
          cursorX_(state.cursorX),
          cursorY_(state.cursorY),
          foreground_(state.foreground),
          background_(state.background),
          y_(y),
          terminalColumns_(terminalColumns),
          colourTexts_(colourTexts),
          glyphs_(glyphs) {}

    TerminalState state() const { return TerminalState{cursorX_, cursorY_, foreground_, background_}; }
    char* cursor() const { return cursor_; }

    // Both ways stop early once they have written more than `longest`
    // bytes: a way that long is not wanted. Each works on a copy of the
    // writer whose address never leaves it, so the compiler keeps its
    // fields in registers across the stores of the output.
    void writeInOrder(const ChangedRun* runs, int count, size_t longest = SIZE_MAX) {
        RowWriter local(*this);
        local.inOrder(runs, count, longest);
        takeStateOf(local);
    }

    void writeByColour(const ChangedRun* runs, const ColorGroups& groups, size_t longest = SIZE_MAX) {
        RowWriter local(*this);
        local.byColour(runs, groups, longest);
        takeStateOf(local);
    }

private:
    void takeStateOf(const RowWriter& other) {
        cursor_ = other.cursor_;
        cursorX_ = other.cursorX_;
        cursorY_ = other.cursorY_;
        foreground_ = other.foreground_;
        background_ = other.background_;
    }

    [[gnu::always_inline]] void inOrder(const ChangedRun* runs, int count, size_t longest) {
        const char* const start = cursor_;
        for (int i = 0; i < count; ++i) {
            moveTo(runs[i].x);
            setColours(runs[i].foreground, runs[i].background);
            putGlyphs(runs[i]);
            if (static_cast<size_t>(cursor_ - start) > longest) return;
        }
    }

    // The colours the terminal has set go first, then each pair of colours
    // in the order it first appears in the row, each pair's runs left to
    // right. A pair's colours are set at its first run, after the move.
    [[gnu::always_inline]] void byColour(const ChangedRun* runs, const ColorGroups& groups, size_t longest) {
        const char* const start = cursor_;
        int setGroup = -1;
        for (int g = 0; g < groups.count; ++g) {
            if (groups.foreground[g] == foreground_ && groups.background[g] == background_) setGroup = g;
        }
        for (int turn = -1; turn < groups.count; ++turn) {
            const int g = turn < 0 ? setGroup : turn;
            if (g < 0 || (turn >= 0 && g == setGroup)) continue;
            for (int i = groups.first[g]; i >= 0; i = groups.next[i]) {
                moveTo(runs[i].x);
                setColours(groups.foreground[g], groups.background[g]);
                putGlyphs(runs[i]);
                if (static_cast<size_t>(cursor_ - start) > longest) return;
            }
        }
    }

    // A short run's glyphs go as one fixed-size copy, of which their
    // length counts; both buffers have the room past their end.
    [[gnu::always_inline]] void putGlyphs(const ChangedRun& run) {
        const size_t length = run.glyphEnd - run.glyphStart;
        static_assert(kShortCopy <= kCopySlack);
        if (length <= kShortCopy) {
            std::memcpy(cursor_, glyphs_ + run.glyphStart, kShortCopy);
        } else {
            std::memcpy(cursor_, glyphs_ + run.glyphStart, length);
        }
        cursor_ += length;
        // At the right edge terminals differ (pending wrap, or none, or an
        // early wrap where auto-wrap could not be switched off), so the
        // next cell is reached by an absolute move.
        if (run.endX < terminalColumns_) {
            cursorX_ = run.endX;
        } else {
            cursorX_ = -1;
            cursorY_ = -1;
        }
    }

    // The shortest of: an absolute move; on the same row, a move to a
    // column ("ESC[nG") or a relative move forward or back ("ESC[nC",
    // "ESC[nD", the count left out for one cell). On the same row the
    // absolute move never wins but at the top left corner, and a column
    // move wins ties.
    [[gnu::always_inline]] void moveTo(int x) {
        const int gap = x - cursorX_;
        const int distance = gap < 0 ? -gap : gap;
        if (cursorY_ != y_ || x == 0 || x + 1 >= kDecimalTableSize || distance >= kDecimalTableSize) {
            cursor_ = moveFar(cursor_, cursorX_, cursorY_, x, y_);
            cursorX_ = x;
            cursorY_ = y_;
            return;
        }
        const DecimalText& column = kDecimals[static_cast<size_t>(x + 1)];
        const DecimalText& count = kDecimals[static_cast<size_t>(distance)];
        const unsigned countLength = distance == 1 ? 0u : count.length;
        const bool relative = countLength < column.length;
        uint32_t digits;
        std::memcpy(&digits, relative ? count.digits : column.digits, sizeof digits);
        digits = relative && distance == 1 ? 0u : digits;
        const unsigned length = relative ? countLength : column.length;
        const uint64_t kind = relative ? (gap > 0 ? 'C' : 'D') : 'G';
        // The digits' unused bytes are zero, so the kind fits in after them.
        const uint64_t text = 0x5b1bu | uint64_t{digits} << 16 | kind << (16 + 8 * length);
        std::memcpy(cursor_, &text, sizeof text);
        cursor_ += gap != 0 ? 3 + length : 0;
        cursorX_ = x;
    }

    // Out of line, and given values rather than the writer, so the writer's
    // address stays within the row's loop.
    [[gnu::noinline]] static char* moveFar(char* cursor, int cursorX, int cursorY, int x, int y) {
        if (cursorY == y && cursorX == x) return cursor;
        char kind = 'H';
        int cost = (x == 0 && y == 0) ? 3 : 4 + digitCount(y + 1) + digitCount(x + 1);
        int count = 0;
        if (cursorY == y) {
            const int toColumnCost = x == 0 ? 3 : 3 + digitCount(x + 1);
            if (toColumnCost < cost) {
                kind = 'G';
                cost = toColumnCost;
                count = x + 1;
            }
            if (cursorX >= 0) {
                const int distance = x > cursorX ? x - cursorX : cursorX - x;
                const int relativeCost = distance == 1 ? 3 : 3 + digitCount(distance);
                if (relativeCost < cost) {
                    kind = x > cursorX ? 'C' : 'D';
                    count = distance;
                }
            }
        }
        ByteWriter out(cursor);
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
        return out.cursor();
    }

    // "ESC[", the foreground's value, ";" when both change, the
    // background's value and "m"; nothing when neither changes.
    [[gnu::always_inline]] void setColours(int foreground, int background) {
        const bool newForeground = foreground != foreground_;
        const bool newBackground = background != background_;
        const DirectColorText& foregroundText = textOf(foreground, true);
        const DirectColorText& backgroundText = textOf(background, false);
        char* out = cursor_;
        std::memcpy(out, "\x1b[", 2);
        out += (newForeground || newBackground) ? 2 : 0;
        std::memcpy(out, foregroundText.bytes, kShortCopy);
        out += newForeground ? foregroundText.length : 0;
        *out = ';';
        out += (newForeground && newBackground) ? 1 : 0;
        std::memcpy(out, backgroundText.bytes, kShortCopy);
        out += newBackground ? backgroundText.length : 0;
        *out = 'm';
        out += (newForeground || newBackground) ? 1 : 0;
        cursor_ = out;
        foreground_ = foreground;
        background_ = background;
    }

    // The same few 24-bit colours come back run after run: their text is
    // kept in a small table, one slot per colour's hash.
    [[gnu::always_inline]] const DirectColorText& textOf(int colour, bool foreground) {
        if ((colour & kDirectColor) == 0) {
            const AnsiColourTexts& ansi = ansiColourTexts();
            return foreground ? ansi.foreground[colour & 15] : ansi.background[colour & 15];
        }
        const auto rgb = static_cast<uint32_t>(colour) & 0xFFFFFFu;
        DirectColorText& text = colourTexts_[(foreground ? 0u : 256u) + ((rgb * 0x85EBCA77u) >> 24)];
        if (text.colour != colour) fillColourText(text, colour, foreground);
        return text;
    }

    static void fillColourText(DirectColorText& text, int colour, bool foreground) {
        const auto rgb = static_cast<uint32_t>(colour) & 0xFFFFFFu;
        ByteWriter writer(text.bytes);
        writer.put(foreground ? "38;2;" : "48;2;");
        writer.putNumber(static_cast<int>(rgb >> 16));
        writer.putByte(';');
        writer.putNumber(static_cast<int>((rgb >> 8) & 0xFF));
        writer.putByte(';');
        writer.putNumber(static_cast<int>(rgb & 0xFF));
        text.length = static_cast<uint8_t>(writer.cursor() - text.bytes);
        text.colour = colour;
    }

    char* cursor_;
    int cursorX_;
    int cursorY_;
    int foreground_;
    int background_;
    const int y_;
    const int terminalColumns_;
    DirectColorText* const colourTexts_;
    const char* const glyphs_;
};

}  // namespace row
}  // namespace glyph::term
