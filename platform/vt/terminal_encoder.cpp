// The frame encoder. Nothing the terminal shows is trusted across frames
// except the cell contents: each frame starts with an absolute move and a
// full colour setting and ends with the colours reset, so stray output from
// elsewhere (a library's message on stderr) cannot shift or recolour frames.
// Auto-wrap is switched off on every full repaint and the cursor position is
// taken as unknown after the last column, so no write can wrap or scroll.
// Each row's changed cells go out left to right or colour by colour,
// whichever takes fewer bytes. A true-colour cell is the lower half block
// with its lower pixel as foreground and its upper pixel as background,
// exactly as a console cell of the picture shows its two pixels. A glyph
// cell is its own code point in its two colours; rows holding glyph cells
// take the cell-by-cell way, so the console and true-colour paths are
// untouched by them.
#include "platform/vt/terminal_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/console_palette.h"
#include "platform/vt/row_changes.h"

namespace glyph::term {

namespace {

using row::ChangedRun;
using row::RowWriter;
using row::TerminalState;

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
constexpr std::string_view kNoAutoWrap = "\x1b[?7l";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[2J";
constexpr std::string_view kResetColoursShort = "\x1b[m";

// The longest cell: a move "ESC[rrrrr;cccccH" (14), colours up to
// "ESC[38;2;rrr;ggg;bbb;48;2;rrr;ggg;bbbm" (38) and a three-byte glyph; in
// 16 colours the colours take at most "ESC[97;107m" (9).
constexpr size_t kMaxBytesPerCell = 14 + 38 + 4;
constexpr size_t kMaxBytesPer16ColourCell = 14 + 9 + 4;
// The code page 437 byte of the lower half block.
constexpr uint8_t kLowerHalfBlock = 220;
constexpr size_t kMaxFrameOverhead = kBeginUpdate.size() + kNoAutoWrap.size() + kResetColours.size() +
                                     kClearScreen.size() + kResetColoursShort.size() + kEndUpdate.size();

uint64_t keyOf(const CHAR_INFO& cell) { return row::shownKeyOf(cell); }
uint64_t keyOf(const TrueColorCell& cell) { return row::shownKeyOf(cell); }

uint32_t glyphOf(const CHAR_INFO& cell) { return row::packedGlyph(static_cast<uint8_t>(cell.Char.AsciiChar)); }
uint32_t glyphOf(const TrueColorCell&) { return row::packedGlyph(kLowerHalfBlock); }

// A cell's colours as the terminal is told them; `consoleColours` maps the
// console colours in the current form.
int foregroundOf(const CHAR_INFO& cell, const int* consoleColours) { return consoleColours[cell.Attributes & 0x0F]; }
int backgroundOf(const CHAR_INFO& cell, const int* consoleColours) {
    return consoleColours[(cell.Attributes >> 4) & 0x0F];
}
int foregroundOf(const TrueColorCell& cell, const int*) {
    return TerminalEncoder::kDirectColor | static_cast<int>(cell.lower & 0xFFFFFFu);
}
int backgroundOf(const TrueColorCell& cell, const int*) {
    return TerminalEncoder::kDirectColor | static_cast<int>(cell.upper & 0xFFFFFFu);
}

// A glyph cell's colour: a console colour as the form writes it, or 24-bit.
int colourOf(uint32_t glyphColour, const int* consoleColours) {
    if ((glyphColour & kGlyphDirectColor) != 0) {
        return TerminalEncoder::kDirectColor | static_cast<int>(glyphColour & 0xFFFFFFu);
    }
    return consoleColours[glyphColour & 0x0F];
}

// A glyph cell's colours under a mark no other cell's key has; its code
// point is compared on its own.
uint64_t keyOf(const GlyphColorCell& cell) {
    constexpr uint32_t kColourBits = kGlyphDirectColor | 0xFFFFFFu;
    return uint64_t{1} << 62 | uint64_t{cell.foreground & kColourBits} << 25 | (cell.background & kColourBits);
}

// UTF-8 of a code point in the low bytes and the count in the top byte;
// the count alone where it takes four bytes, whose bytes go in `four`.
uint32_t utf8Of(uint32_t c, char* four) {
    if (c < 0x80) return c | 1u << 24;
    if (c < 0x800) return (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
    if (c < 0x10000) {
        return (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 | 3u << 24;
    }
    four[0] = static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    four[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    four[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    four[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4u << 24;
}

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
    shownCodePoints_ = std::make_unique<uint32_t[]>(std::max<size_t>(cells, 1));
    runs_ = std::make_unique<ChangedRun[]>(rowCells);
    changedBits_ = std::make_unique<uint64_t[]>(static_cast<size_t>(row::maskWordsFor(columns_)));
    continuesBits_ = std::make_unique<uint64_t[]>(static_cast<size_t>(row::maskWordsFor(columns_)));
    rowGlyphs_ = std::make_unique<char[]>(rowCells * 4 + row::kCopySlack);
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

// Room for every cell at its longest in 16 colours, and a row's worth
// spare, taken (and touched) when the size is set. Pictures in 24-bit
// colours write far less than that bound; should a frame need more, the
// output grows between rows (reserveRow), once.
void TerminalEncoder::allocateOutput() {
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    capacity_ = kMaxFrameOverhead + row::kCopySlack +
                (cells + static_cast<size_t>(columns_)) * kMaxBytesPer16ColourCell;
    output_ = std::make_unique<char[]>(capacity_);
}

// A row is written at most twice (the second way after the first), each at
// most every visible cell at its longest; the frame's closing bytes follow.
void TerminalEncoder::reserveRow(int visibleColumns) {
    const auto used = static_cast<size_t>(cursor_ - output_.get());
    const size_t needed = used + 2 * static_cast<size_t>(visibleColumns) * kMaxBytesPerCell + kMaxFrameOverhead +
                          row::kCopySlack;
    if (needed <= capacity_) return;
    const size_t grown = std::max(needed, 2 * capacity_);
    auto output = std::make_unique<char[]>(grown);
    std::memcpy(output.get(), output_.get(), used);
    output_ = std::move(output);
    capacity_ = grown;
    cursor_ = output_.get() + used;
}

void TerminalEncoder::setColorForm(TerminalColorForm form) {
    for (int colour = 0; colour < 16; ++colour) {
        consoleColors_[colour] =
            form == TerminalColorForm::ConsolePalette ? kDirectColor | static_cast<int>(kConsolePaletteRgb[colour])
                                                      : colour;
    }
    if (form == form_) return;
    form_ = form;
    fullRepaint_ = true;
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

// The row's changes come as bit masks; runs are read off them a run at a
// time, so a long run of one colour costs little more than a short one. The
// colour changes of writing the row in order are counted on the way, from
// the colours the terminal has set.
template <typename Cell>
int TerminalEncoder::collectRunsOf(int y, const Cell* row, int visibleColumns, RowSummary& summary) {
    uint64_t* const shownRow = shown_.get() + static_cast<std::ptrdiff_t>(y) * columns_;
    uint64_t* const changedBits = changedBits_.get();
    uint64_t* const continuesBits = continuesBits_.get();
    row::findRowChanges(row, visibleColumns, shownRow, fullRepaint_, changedBits, continuesBits);
    // A changed cell continues its left neighbour's run when that one
    // changed too and has the same colours; every other changed cell
    // starts a run.
    const int words = row::maskWordsFor(visibleColumns);
    uint64_t leftChanged = 0;
    for (int w = 0; w < words; ++w) {
        const uint64_t changed = changedBits[w];
        continuesBits[w] &= changed & ((changed << 1) | leftChanged);
        changedBits[w] = changed & ~continuesBits[w];
        leftChanged = changed >> 63;
    }
    const uint64_t* const startBits = changedBits;

    ChangedRun* const runs = runs_.get();
    char* const glyphs = rowGlyphs_.get();
    int runCount = 0;
    int changes = 0;
    uint32_t glyphEnd = 0;
    int foreground = state_.foreground;
    int background = state_.background;
    for (int w = 0; w < words; ++w) {
        for (uint64_t starts = startBits[w]; starts != 0; starts &= starts - 1) {
            const int x = w * 64 + __builtin_ctzll(starts);
            // The run ends at the first cell after it that does not continue it.
            int end = x + 1;
            uint64_t stops = ~continuesBits[end >> 6] >> (end & 63);
            int word = end >> 6;
            while (stops == 0) {
                ++word;
                end = word * 64;
                stops = ~continuesBits[word];
            }
            end += __builtin_ctzll(stops);

            const int runForeground = foregroundOf(row[x], consoleColors_);
            const int runBackground = backgroundOf(row[x], consoleColors_);
            changes += static_cast<int>((runForeground != foreground) | (runBackground != background));
            foreground = runForeground;
            background = runBackground;
            const uint32_t glyphStart = glyphEnd;
            for (int cell = x; cell < end; ++cell) {
                const uint32_t glyph = glyphOf(row[cell]);
                std::memcpy(glyphs + glyphEnd, &glyph, sizeof glyph);
                glyphEnd += glyph >> 24;
            }
            runs[runCount++] = ChangedRun{x, end, runForeground, runBackground, glyphStart, glyphEnd};
        }
    }
    summary = RowSummary{changes, glyphEnd,
                         std::is_same_v<Cell, TrueColorCell> || form_ == TerminalColorForm::ConsolePalette};
    return runCount;
}

int TerminalEncoder::collectChangedRuns(int y, const CHAR_INFO* row, const TrueColorCell* trueRow,
                                        const uint8_t* marks, const GlyphColorCell* glyphRow, int visibleColumns,
                                        RowSummary& summary) {
    uint64_t* const shownRow = shown_.get() + static_cast<std::ptrdiff_t>(y) * columns_;
    uint32_t* const shownCodePoints = shownCodePoints_.get() + static_cast<std::ptrdiff_t>(y) * columns_;
    ChangedRun* const runs = runs_.get();
    char* const glyphs = rowGlyphs_.get();
    int runCount = 0;
    int changes = 0;
    uint32_t glyphEnd = 0;
    bool previousChanged = false;
    int foreground = state_.foreground;
    int background = state_.background;
    for (int x = 0; x < visibleColumns; ++x) {
        int cellForeground;
        int cellBackground;
        uint32_t glyph;
        uint64_t key;
        char four[4];
        bool sameCodePoint = true;
        if (marks[x] == 2 && glyphRow != nullptr) {
            const GlyphColorCell& cell = glyphRow[x];
            key = keyOf(cell);
            cellForeground = colourOf(cell.foreground, consoleColors_);
            cellBackground = colourOf(cell.background, consoleColors_);
            glyph = utf8Of(cell.codePoint, four);
            sameCodePoint = shownCodePoints[x] == cell.codePoint;
            shownCodePoints[x] = cell.codePoint;
        } else if (marks[x] != 0) {
            key = keyOf(trueRow[x]);
            cellForeground = foregroundOf(trueRow[x], consoleColors_);
            cellBackground = backgroundOf(trueRow[x], consoleColors_);
            glyph = glyphOf(trueRow[x]);
        } else {
            key = keyOf(row[x]);
            cellForeground = foregroundOf(row[x], consoleColors_);
            cellBackground = backgroundOf(row[x], consoleColors_);
            glyph = glyphOf(row[x]);
        }
        if (!fullRepaint_ && shownRow[x] == key && sameCodePoint) {
            previousChanged = false;
            continue;
        }
        shownRow[x] = key;
        const bool newColours = cellForeground != foreground || cellBackground != background;
        if (!previousChanged || newColours) {
            runs[runCount++] = ChangedRun{x, x, cellForeground, cellBackground, glyphEnd, glyphEnd};
            if (newColours) ++changes;
        }
        std::memcpy(glyphs + glyphEnd, (glyph >> 24) == 4 ? static_cast<const void*>(four) : &glyph, sizeof glyph);
        glyphEnd += glyph >> 24;
        runs[runCount - 1].endX = x + 1;
        runs[runCount - 1].glyphEnd = glyphEnd;
        foreground = cellForeground;
        background = cellBackground;
        previousChanged = true;
    }
    summary = RowSummary{changes, glyphEnd, form_ == TerminalColorForm::ConsolePalette};
    return runCount;
}

// A dithered area alternates two attributes cell by cell; written in
// order it needs a colour change per cell, written colour by colour a
// three-byte step over the other colour's cells. The runs are grouped by
// pair in one pass (a small hash of the pairs), so a row of many colours
// costs no more than a row of few.
row::ColorGroups TerminalEncoder::groupByColor(const ChangedRun* runs, int runCount) {
    int* const slots = groupSlot_.get();
    int* const slotOf = groupSlotOf_.get();
    int* const groupForeground = groupForeground_.get();
    int* const groupBackground = groupBackground_.get();
    int* const first = groupFirst_.get();
    int* const last = groupLast_.get();
    int* const next = nextInGroup_.get();
    int groups = 0;
    const uint32_t slotMask = static_cast<uint32_t>(groupSlotCount_ - 1);
    for (int i = 0; i < runCount; ++i) {
        const int foreground = runs[i].foreground;
        const int background = runs[i].background;
        uint32_t slot =
            (static_cast<uint32_t>(foreground) * 0x9E3779B1u ^ static_cast<uint32_t>(background) * 0x85EBCA77u) &
            slotMask;
        int group = -1;
        while (slots[slot] != 0) {
            const int candidate = slots[slot] - 1;
            if (groupForeground[candidate] == foreground && groupBackground[candidate] == background) {
                group = candidate;
                break;
            }
            slot = (slot + 1) & slotMask;
        }
        next[i] = -1;
        if (group < 0) {
            group = groups++;
            slots[slot] = group + 1;
            slotOf[group] = static_cast<int>(slot);
            groupForeground[group] = foreground;
            groupBackground[group] = background;
            first[group] = i;
        } else {
            next[last[group]] = i;
        }
        last[group] = i;
    }
    for (int g = 0; g < groups; ++g) slots[slotOf[g]] = 0;
    return row::ColorGroups{first, groupForeground, groupBackground, next, groups};
}

void TerminalEncoder::writeRowInOrder(int y, int runCount) {
    RowWriter writer(cursor_, state_, y, terminalColumns_, directColorText_.get(), rowGlyphs_.get());
    writer.writeInOrder(runs_.get(), runCount);
    cursor_ = writer.cursor();
    state_ = writer.state();
}

// A row with more than two colour changes in order may be shorter colour by
// colour; it is written colour by colour only when that is strictly
// shorter. The likelier winner is written first (colour by colour when the
// row changes colours many times over few pairs, as dithered areas do), the
// other way after it, unless a lower bound of its length already rules it
// out; when the second is the one to keep, it moves down over the first.
void TerminalEncoder::writeShorterRow(int y, int runCount, const RowSummary& summary) {
    const TerminalState before = state_;
    const ChangedRun* const runs = runs_.get();
    const row::ColorGroups groups = groupByColor(runs, runCount);
    DirectColorText* const colourTexts = directColorText_.get();
    const char* const glyphs = rowGlyphs_.get();
    char* const rowStart = cursor_;
    // A colour setting of 24-bit colours is about three times as long as a
    // 16-colour one: then a row with a third more changes than pairs is
    // likely shorter by colour, while 16-colour rows need about four times
    // as many.
    const bool byColourFirst = summary.allColorsDirect ? 4 * groups.count <= 3 * summary.changesInOrder
                                                        : 4 * groups.count <= summary.changesInOrder;
    RowWriter first(rowStart, before, y, terminalColumns_, colourTexts, glyphs);
    if (byColourFirst) {
        first.writeByColour(runs, groups);
    } else {
        first.writeInOrder(runs, runCount);
    }
    const auto firstLength = static_cast<size_t>(first.cursor() - rowStart);
    // Every glyph is written either way. In order, every change of colours
    // takes at least "ESC[", two digits and "m" ("ESC[38;2;0;0;0m" with
    // 24-bit colours only); colour by colour, so does every pair but one,
    // and every run after the first of its pair needs a move of at least
    // three bytes, since runs of one pair never touch.
    const size_t shortestSetting = summary.allColorsDirect ? 13 : 5;
    const auto changes = static_cast<size_t>(summary.changesInOrder);
    const auto pairs = static_cast<size_t>(groups.count);
    const size_t otherAtLeast = byColourFirst ? shortestSetting * changes + summary.glyphBytes
                                              : summary.glyphBytes + shortestSetting * (pairs - 1) +
                                                    3 * (static_cast<size_t>(runCount) - pairs);
    if (byColourFirst ? otherAtLeast > firstLength : otherAtLeast >= firstLength) {
        cursor_ = first.cursor();
        state_ = first.state();
        return;
    }
    // In order wins ties.
    const size_t secondLongest = byColourFirst ? firstLength : firstLength - 1;
    RowWriter second(first.cursor(), before, y, terminalColumns_, colourTexts, glyphs);
    if (byColourFirst) {
        second.writeInOrder(runs, runCount, secondLongest);
    } else {
        second.writeByColour(runs, groups, secondLongest);
    }
    const auto secondLength = static_cast<size_t>(second.cursor() - first.cursor());
    const bool secondWins = secondLength <= secondLongest;
    if (!secondWins) {
        cursor_ = first.cursor();
        state_ = first.state();
        return;
    }
    std::memmove(rowStart, first.cursor(), secondLength);
    cursor_ = rowStart + secondLength;
    state_ = second.state();
}

std::string_view TerminalEncoder::encode(const CHAR_INFO* cells, const TrueColorCell* trueCells,
                                         const uint8_t* trueMarks, const GlyphColorCell* glyphCells) {
    if (trueCells == nullptr || trueMarks == nullptr) {
        trueCells = nullptr;
        trueMarks = nullptr;
        glyphCells = nullptr;
    }
    cursor_ = output_.get();
    state_ = TerminalState{};
    auto put = [this](std::string_view bytes) {
        std::memcpy(cursor_, bytes.data(), bytes.size());
        cursor_ += bytes.size();
    };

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
        const std::ptrdiff_t rowStartIndex = static_cast<std::ptrdiff_t>(y) * columns_;
        const CHAR_INFO* row = cells + rowStartIndex;
        RowSummary summary;
        // Glyph cells take the cell-by-cell way; their marks are not zero.
        const bool allTrue = trueMarks != nullptr && glyphCells == nullptr &&
                             std::memchr(trueMarks + rowStartIndex, 0, static_cast<size_t>(visibleColumns)) == nullptr;
        const int runCount =
            allTrue ? collectRunsOf(y, trueCells + rowStartIndex, visibleColumns, summary)
            : trueMarks != nullptr
                ? collectChangedRuns(y, row, trueCells + rowStartIndex, trueMarks + rowStartIndex,
                                     glyphCells == nullptr ? nullptr : glyphCells + rowStartIndex, visibleColumns,
                                     summary)
            : collectRunsOf(y, row, visibleColumns, summary);
        if (runCount == 0) continue;
        reserveRow(visibleColumns);
        if (!started) {
            started = true;
            put(kBeginUpdate);
        }
        if (summary.changesInOrder > 2) {
            writeShorterRow(y, runCount, summary);
        } else {
            writeRowInOrder(y, runCount);
        }
    }
    if (started) {
        put(kResetColoursShort);
        put(kEndUpdate);
    }
    fullRepaint_ = false;
    clearFirst_ = false;
    return std::string_view(output_.get(), static_cast<size_t>(cursor_ - output_.get()));
}

}  // namespace glyph::term
