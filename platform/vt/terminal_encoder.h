// Turns a console screen buffer into the bytes that bring a terminal up to
// date: UTF-8 glyphs and SGR colours (16-colour, or 24-bit for the console
// palette and for true-colour cells) for the cells that changed since the
// last frame, clipped to the terminal, as one synchronized update. Pure (no
// file descriptors), so it is tested against a terminal emulator and measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console_api.h"
#include "platform/vt/row_writer.h"
#include "platform/terminal_colors.h"

namespace glyph::term {

class TerminalEncoder {
public:
    TerminalEncoder();

    // The screen buffer's size in cells; allocates here and forces a full
    // repaint. Sizes below 1 count as 0. A frame allocates only when its
    // 24-bit colours need more room than every cell at its longest in 16
    // colours, which pictures do not.
    void setBufferSize(int columns, int rows);
    // The terminal's size in cells. A change forces a full repaint, which
    // clears the terminal first so nothing of the old layout stays behind.
    void setTerminalSize(int columns, int rows);
    // Forgets what the terminal shows: the next frame repaints everything.
    void invalidate() { fullRepaint_ = true; }
    // True when the next frame repaints everything (a picture drawn over
    // the cells must then be drawn again after them).
    bool repaintsAll() const { return fullRepaint_; }
    // How console colours are written from the next frame on; a change of
    // form repaints everything, since every colour on screen changes.
    void setColorForm(TerminalColorForm form);
    TerminalColorForm colorForm() const { return form_; }

    // The bytes for one frame of columns x rows cells (the buffer size),
    // valid until the next call; empty when the terminal already shows it.
    // trueCells and trueMarks (both or neither) give the true-colour cells
    // and mark where they (mark 1), not the console cells, are shown;
    // glyphCells, with the marks, the glyph cells shown where the mark is 2.
    std::string_view encode(const CHAR_INFO* cells, const TrueColorCell* trueCells = nullptr,
                            const uint8_t* trueMarks = nullptr, const GlyphColorCell* glyphCells = nullptr);

    int bufferColumns() const { return columns_; }
    int bufferRows() const { return rows_; }

    // A colour as the terminal is told it: a console colour (0-15) in the
    // 16-colour SGR, or kDirectColor | 0xRRGGBB in the 24-bit SGR.
    static constexpr int kDirectColor = row::kDirectColor;

private:
    // What collecting a row's changed cells learns on the way: the colour
    // changes of writing them in order, from the colours the terminal has
    // set, the bytes of their glyphs, and whether every colour is written
    // in 24 bits.
    struct RowSummary {
        int changesInOrder = 0;
        uint32_t glyphBytes = 0;
        bool allColorsDirect = false;
    };
    // The row's changed cells as runs into runs_ and their glyphs into
    // rowGlyphs_; returns the count of runs. collectRunsOf takes a row of
    // console cells only or of true-colour cells only, collectChangedRuns
    // a row that mixes them.
    template <typename Cell>
    int collectRunsOf(int y, const Cell* row, int visibleColumns, RowSummary& summary);
    int collectChangedRuns(int y, const CHAR_INFO* row, const TrueColorCell* trueRow, const uint8_t* marks,
                           const GlyphColorCell* glyphRow, int visibleColumns, RowSummary& summary);
    row::ColorGroups groupByColor(const row::ChangedRun* runs, int runCount);
    void writeShorterRow(int y, int runCount, const RowSummary& summary);
    void writeRowInOrder(int y, int runCount);
    std::unique_ptr<DirectColorText[]> directColorText_ = std::make_unique<DirectColorText[]>(512);
    void allocateOutput();
    void reserveRow(int visibleColumns);

    int columns_ = 0;
    int rows_ = 0;
    int terminalColumns_ = 0;
    int terminalRows_ = 0;
    bool fullRepaint_ = true;
    bool clearFirst_ = true;
    TerminalColorForm form_ = TerminalColorForm::Ansi16;
    // The colour each console colour is written as, in the current form.
    int consoleColors_[16] = {};
    // What the terminal shows per cell: for a console cell its glyph byte |
    // attribute low byte << 8, for a true-colour cell a mark bit above
    // both of its colours.
    std::unique_ptr<uint64_t[]> shown_;
    // The code point shown per cell where a glyph cell was written.
    std::unique_ptr<uint32_t[]> shownCodePoints_;
    // The changed runs of the row being written and their glyphs' bytes;
    // for the colour-by-colour pass, the row's colour pairs (a hash of
    // slots, each pair's colours, first and last run) and each run's next
    // run of the same pair.
    std::unique_ptr<row::ChangedRun[]> runs_;
    // The row's cells as bits: changed (then: starting a run), and having
    // the colours of the cell to the left (then: continuing its run).
    std::unique_ptr<uint64_t[]> changedBits_;
    std::unique_ptr<uint64_t[]> continuesBits_;
    std::unique_ptr<char[]> rowGlyphs_;
    size_t groupSlotCount_ = 0;
    std::unique_ptr<int[]> groupSlot_;
    std::unique_ptr<int[]> groupSlotOf_;
    std::unique_ptr<int[]> groupForeground_;
    std::unique_ptr<int[]> groupBackground_;
    std::unique_ptr<int[]> groupFirst_;
    std::unique_ptr<int[]> groupLast_;
    std::unique_ptr<int[]> nextInGroup_;
    std::unique_ptr<char[]> output_;
    size_t capacity_ = 0;
    char* cursor_ = nullptr;
    row::TerminalState state_;
};

}  // namespace glyph::term
