// Per present: find the terminal's size (only when the mode depends on it),
// plan the present, and write it; the cells around a picture are black, so
// a smaller picture leaves nothing of a larger one behind.
#include "app/picture_output.h"

#include <algorithm>

#include "console/console_setup.h"
#include "console/presenter.h"
#include "math/numeric.h"
#include "platform/screen_calls.h"

namespace glyph {

namespace {

bool samePlace(const PresentPlan& a, const PresentPlan& b) {
    return a.columns == b.columns && a.rows == b.rows && a.layout.width == b.layout.width &&
           a.layout.height == b.layout.height && a.layout.left == b.layout.left && a.layout.top == b.layout.top;
}

}  // namespace

void PictureOutput::configure(SizeMode size, ColorMode color, GlyphMode glyphs) {
    size_ = size;
    color_ = color;
    glyphs_ = glyphs;
    // A plan that holds for any terminal needs no size query per present.
    const PresentPlan plan = planGlyphPresent(size, color, glyphs, kConsoleColumns, kConsoleRows);
    // The plan is made for the classic 80 x 50 grid. When it holds for any terminal and is
    // classic, present skips the size query and goes straight to presentClassic. The written plan
    // is not reset here; the callers that fall back reset it themselves.
    fixedClassic_ = plan.anyTerminal && plan.classic;
}

void PictureOutput::configurePixels(std::optional<PixelProtocol> protocol) {
    pixels_ = protocol;
    // With a protocol set, the classic shortcut in present never runs. The -1 grid makes the next
    // presentPixels count as a new grid, so it writes the black cells first.
    if (pixels_) fixedClassic_ = false;
    pixelColumns_ = -1;
    pixelRows_ = -1;
}

bool wantsTerminalLayer(SizeMode size, ColorMode color, GlyphMode glyphs, bool pixels) {
    // Any one mode beyond the classic is enough. Exact size, Ansi16 colour, Half glyphs and no
    // pixels give false.
    return size == SizeMode::Fit || size == SizeMode::Fill || color == ColorMode::Console ||
           color == ColorMode::True || glyphs != GlyphMode::Half || pixels;
}

void PictureOutput::chooseTerminalLayer() {
    // Because of the short-circuit, UseVirtualTerminal is only called when the modes want the
    // layer.
    terminalLayer_ = wantsTerminalLayer(size_, color_, glyphs_, pixels_.has_value()) && UseVirtualTerminal();
}

HANDLE openPictureConsole(const char* title) {
    HANDLE console = screen::CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    screen::SetConsoleActiveScreenBuffer(console);
    screen::SetConsoleScreenBufferSize(console,
                                       COORD{static_cast<SHORT>(kConsoleColumns), static_cast<SHORT>(kConsoleRows)});
    screen::SetConsoleMode(console, 0);
    // The title is set before FindWindowA, which looks up the window by that same title to
    // maximize it.
    screen::SetConsoleTitleA(title);
    screen::ShowWindow(screen::FindWindowA(nullptr, title), SW_SHOWMAXIMIZED);
    return console;
}

void PictureOutput::setBottomLine(const char* text) {
    // This compares pointers, not text, so new text behind the same pointer forces no rewrite. In
    // the pixel path, a new pointer differs from pixelBottomLine_ and so makes a new grid.
    if (text == bottomLine_) return;
    bottomLine_ = text;
    // The next present writes the whole picture again, with or without it.
    written_ = PresentPlan{};
    writtenGeneration_ = UINT32_MAX;
}

void fillTextRow(const char* text, int32_t width, CHAR_INFO* cells) {
    constexpr WORD kWhiteOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY;
    bool ended = text == nullptr;
    for (int32_t i = 0; i < width; ++i) {
        // Once a NUL is seen, every later cell is blank and no byte past it is read. Null text
        // gives a full row of blanks, and text longer than the width is cut.
        if (!ended && text[i] == '\0') ended = true;
        cells[i].Char.AsciiChar = ended ? ' ' : text[i];
        cells[i].Attributes = kWhiteOnBlack;
    }
}

void PictureOutput::setBufferSize(HANDLE console, int32_t columns, int32_t rows) {
    // The last size is cached, so most presents make no resize call. Setting bufferColumns_ to -1
    // forces the next call through.
    if (columns == bufferColumns_ && rows == bufferRows_) return;
    screen::SetConsoleScreenBufferSize(console, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    bufferColumns_ = columns;
    bufferRows_ = rows;
}

void PictureOutput::presentClassic(HANDLE console, const RasterTarget& target, const AttributeTables& tables,
                                   int32_t& presentCount) {
    if (!terminalLayer_) {
        glyph::present(console, target.frame, tables, presentCount);
        return;
    }
    // Through the terminal layer the count is advanced here, and its parity picks the dither
    // phase: a count of 4 becomes 5, so the odd phase is drawn.
    presentCount = wrapAdd(presentCount, 1);
    CHAR_INFO cells[kConsoleCells];
    buildCells(target.frame, tables, (presentCount & 1) != 0, cells);
    writeClassicCells(console, cells);
}

void PictureOutput::writeClassicCells(HANDLE console, const CHAR_INFO* cells) {
    if (!terminalLayer_) {
        writeCells(console, cells);
        return;
    }
    SMALL_RECT region{0, 0, static_cast<SHORT>(kConsoleColumns - 1), static_cast<SHORT>(kConsoleRows - 1)};
    screen::WriteConsoleOutputA(console, cells,
                                COORD{static_cast<SHORT>(kConsoleColumns), static_cast<SHORT>(kConsoleRows)},
                                COORD{0, 0}, &region);
    // The cursor is hidden again after every full-grid write.
    const CONSOLE_CURSOR_INFO cursor{1, FALSE};
    screen::SetConsoleCursorInfo(console, &cursor);
}

// The cells are black blanks under the picture (and the line at the
// bottom, when there is one), written once per grid: the terminal layer
// then sends only the picture. A sixel image scrolls the terminal when it
// reaches the last row, so a sixel picture keeps above it.
bool PictureOutput::presentPixels(HANDLE console, const RasterTarget& target, uint32_t frameGeneration) {
    int32_t columns = kConsoleColumns, rows = kConsoleRows;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen::GetConsoleScreenBufferInfo(console, &info)) {
        // The classic grid is used when the query fails. The clamp to 1..4096 keeps a zero,
        // negative or huge window size usable.
        columns = std::clamp<int32_t>(info.srWindow.Right - info.srWindow.Left + 1, 1, 4096);
        rows = std::clamp<int32_t>(info.srWindow.Bottom - info.srWindow.Top + 1, 1, 4096);
    }
    COORD cell{0, 0};
    // Without a positive cell size in pixels, the picture cannot be placed; false sends present
    // back to cells.
    if (!GetConsoleCellPixels(console, &cell) || cell.X <= 0 || cell.Y <= 0) return false;
    const bool lineBelow = *pixels_ == PixelProtocol::Sixel || bottomLine_ != nullptr;
    // Sixel, or a bottom line, reserves the last row. A 120 x 40 window with sixel places the
    // picture in 39 rows.
    const PixelPlacement placement = placePixelPicture(columns, lineBelow ? rows - 1 : rows, cell.X, cell.Y);
    const bool newGrid = columns != pixelColumns_ || rows != pixelRows_ || bottomLine_ != pixelBottomLine_;
    const bool moved = newGrid || placement.width != pixelPlacement_.width ||
                       placement.height != pixelPlacement_.height || placement.column != pixelPlacement_.column ||
                       placement.row != pixelPlacement_.row || placement.offsetX != pixelPlacement_.offsetX ||
                       placement.offsetY != pixelPlacement_.offsetY;
    // An unchanged placement showing an already written frame needs no write at all.
    if (!moved && frameGeneration == writtenGeneration_) return true;

    if (newGrid) {
        setBufferSize(console, columns, rows);
        CHAR_INFO blank{};
        blank.Char.AsciiChar = ' ';
        // The cell count is computed in size_t before the buffer is filled with blanks.
        blankCells_.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), blank);
        if (bottomLine_ != nullptr) {
            // The bottom line goes into the last row of the blanks, so it is written together with
            // them.
            fillTextRow(bottomLine_, columns, blankCells_.data() + static_cast<size_t>(rows - 1) * columns);
        }
        SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
        screen::WriteConsoleOutputA(console, blankCells_.data(),
                                    COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                                    &region);
        const CONSOLE_CURSOR_INFO cursor{1, FALSE};
        screen::SetConsoleCursorInfo(console, &cursor);
        // The grid is recorded only after its blanks are written, so later presents on the same
        // grid skip this block.
        pixelColumns_ = columns;
        pixelRows_ = rows;
        pixelBottomLine_ = bottomLine_;
    }
    buildPixelPicture(target, placement.width, placement.height, pixelPicture_);
    const BOOL shown = WriteConsoleOutputPixels(
        console, *pixels_, pixelPicture_.data(),
        COORD{static_cast<SHORT>(placement.width), static_cast<SHORT>(placement.height)},
        COORD{static_cast<SHORT>(placement.column), static_cast<SHORT>(placement.row)},
        COORD{static_cast<SHORT>(placement.offsetX), static_cast<SHORT>(placement.offsetY)});
    // On failure neither the placement nor the generation is recorded, and present falls back to
    // cells.
    if (!shown) return false;
    pixelPlacement_ = placement;
    writtenGeneration_ = frameGeneration;
    return true;
}

void PictureOutput::present(HANDLE console, const RasterTarget& target, const AttributeTables& tables,
                            int32_t& presentCount, uint32_t frameGeneration) {
    if (pixels_) {
        if (presentPixels(console, target, frameGeneration)) return;
        // A console that cannot show it (no cell size in pixels, no such
        // protocol): the configured cells from now on, over the whole grid.
        WriteConsoleOutputPixels(console, *pixels_, nullptr, COORD{0, 0}, COORD{0, 0}, COORD{0, 0});
        // Dropping the protocol and configuring again recomputes the classic shortcut. Clearing
        // the written plan, generation and buffer size makes the cell path resize and write
        // everything afresh.
        pixels_.reset();
        configure(size_, color_, glyphs_);
        written_ = PresentPlan{};
        writtenGeneration_ = UINT32_MAX;
        bufferColumns_ = -1;
    }
    // A bottom line rules out the shortcut, because the line must be merged into the classic cells
    // below.
    if (fixedClassic_ && bottomLine_ == nullptr) {
        presentClassic(console, target, tables, presentCount);
        return;
    }
    int32_t columns = kConsoleColumns, rows = kConsoleRows;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen::GetConsoleScreenBufferInfo(console, &info)) {
        columns = std::clamp<int32_t>(info.srWindow.Right - info.srWindow.Left + 1, 1, 4096);
        rows = std::clamp<int32_t>(info.srWindow.Bottom - info.srWindow.Top + 1, 1, 4096);
    }
    // The plan is made from the window's current size, queried the same way as in presentPixels.
    const PresentPlan plan = planGlyphPresent(size_, color_, glyphs_, columns, rows);
    if (plan.classic) {
        // The buffer goes back to 80 x 50 in case an earlier wider plan resized it.
        setBufferSize(console, kConsoleColumns, kConsoleRows);
        if (bottomLine_ == nullptr) {
            presentClassic(console, target, tables, presentCount);
        } else {
            // One write with the line in place of the bottom row, so the
            // terminal never shows that row's picture in between.
            presentCount = wrapAdd(presentCount, 1);
            CHAR_INFO cells[kConsoleCells];
            buildCells(target.frame, tables, (presentCount & 1) != 0, cells);
            fillTextRow(bottomLine_, kConsoleColumns, cells + (kConsoleRows - 1) * kConsoleColumns);
            writeClassicCells(console, cells);
        }
        // The classic plan is recorded, so a later non-classic plan compares as moved. The
        // generation is not recorded.
        written_ = plan;
        return;
    }
    // A change of colour depth or glyph kind counts as a move too, because the cells must be
    // rebuilt.
    const bool moved =
        !samePlace(plan, written_) || plan.trueColor != written_.trueColor || plan.glyphs != written_.glyphs;
    // 24-bit and glyph pictures have no dither to alternate: one write per frame.
    const bool dithered = !plan.trueColor && plan.glyphs == GlyphMode::Half;
    // Dithered pictures are written on every present so their two phases alternate. The others are
    // written only for a new frame or a move.
    if (!dithered && !moved && frameGeneration == writtenGeneration_) return;

    setBufferSize(console, plan.columns, plan.rows);
    bool oddPhase = false;
    if (dithered) {
        presentCount = wrapAdd(presentCount, 1);
        oddPhase = (presentCount & 1) != 0;
    }
    builder_.build(target, tables, plan, oddPhase, frameGeneration);
    // With a line at the bottom the picture stops a row above it.
    const int32_t pictureRows = bottomLine_ != nullptr && plan.rows > 1 ? plan.rows - 1 : plan.rows;
    // The region stops above the line's row, while the size passed is the full plan. The built
    // cells of the last row are therefore not written.
    SMALL_RECT region{0, 0, static_cast<SHORT>(plan.columns - 1), static_cast<SHORT>(pictureRows - 1)};
    const COORD size{static_cast<SHORT>(plan.columns), static_cast<SHORT>(plan.rows)};
    if (plan.glyphs != GlyphMode::Half) {
        if (!WriteConsoleOutputGlyphs(console, builder_.glyphCells().data(), size, COORD{0, 0}, &region)) {
            // A console without glyph cells: the half block from now on.
            configure(size_, color_, GlyphMode::Half);
            written_ = PresentPlan{};
            present(console, target, tables, presentCount, frameGeneration);
            return;
        }
    } else if (plan.trueColor) {
        if (!WriteConsoleOutputTrueColor(console, builder_.trueCells().data(), size, COORD{0, 0}, &region)) {
            // A console without 24-bit cells: its own 16 colours from now on.
            configure(size_, ColorMode::Ansi16, glyphs_);
            written_ = PresentPlan{};
            present(console, target, tables, presentCount, frameGeneration);
            return;
        }
    } else {
        screen::WriteConsoleOutputA(console, builder_.cells().data(), size, COORD{0, 0}, &region);
    }
    if (pictureRows < plan.rows) {
        // The line is written after the picture, as a one-row region of its own.
        std::vector<CHAR_INFO> line(static_cast<size_t>(plan.columns));
        fillTextRow(bottomLine_, plan.columns, line.data());
        SMALL_RECT lineRegion{0, static_cast<SHORT>(plan.rows - 1), static_cast<SHORT>(plan.columns - 1),
                              static_cast<SHORT>(plan.rows - 1)};
        screen::WriteConsoleOutputA(console, line.data(), COORD{static_cast<SHORT>(plan.columns), 1}, COORD{0, 0},
                                    &lineRegion);
    }
    const CONSOLE_CURSOR_INFO cursor{1, FALSE};
    screen::SetConsoleCursorInfo(console, &cursor);
    // The plan and generation are recorded only after every write, so the skip test above compares
    // against what is actually on screen.
    written_ = plan;
    writtenGeneration_ = frameGeneration;
}

}  // namespace glyph
