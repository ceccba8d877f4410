// Per present: find the terminal's size (only when the mode depends on it),
// plan the present, and write it; the cells around a picture are black, so
// a smaller picture leaves nothing of a larger one behind.
#include "app/picture_output.h"

#include <algorithm>

#include "console/console_setup.h"
#include "console/presenter.h"
#include "math/numeric.h"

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
    fixedClassic_ = plan.anyTerminal && plan.classic;
}

void PictureOutput::setBufferSize(HANDLE console, int32_t columns, int32_t rows) {
    if (columns == bufferColumns_ && rows == bufferRows_) return;
    SetConsoleScreenBufferSize(console, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    bufferColumns_ = columns;
    bufferRows_ = rows;
}

void PictureOutput::present(HANDLE console, const RasterTarget& target, const AttributeTables& tables,
                            int32_t& presentCount, uint32_t frameGeneration) {
    if (fixedClassic_) {
        glyph::present(console, target.frame, tables, presentCount);
        return;
    }
    int32_t columns = kConsoleColumns, rows = kConsoleRows;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(console, &info)) {
        columns = std::clamp<int32_t>(info.srWindow.Right - info.srWindow.Left + 1, 1, 4096);
        rows = std::clamp<int32_t>(info.srWindow.Bottom - info.srWindow.Top + 1, 1, 4096);
    }
    const PresentPlan plan = planGlyphPresent(size_, color_, glyphs_, columns, rows);
    if (plan.classic) {
        setBufferSize(console, kConsoleColumns, kConsoleRows);
        glyph::present(console, target.frame, tables, presentCount);
        written_ = plan;
        return;
    }
    const bool moved =
        !samePlace(plan, written_) || plan.trueColor != written_.trueColor || plan.glyphs != written_.glyphs;
    // 24-bit and glyph pictures have no dither to alternate: one write per frame.
    const bool dithered = !plan.trueColor && plan.glyphs == GlyphMode::Half;
    if (!dithered && !moved && frameGeneration == writtenGeneration_) return;

    setBufferSize(console, plan.columns, plan.rows);
    bool oddPhase = false;
    if (dithered) {
        presentCount = wrapAdd(presentCount, 1);
        oddPhase = (presentCount & 1) != 0;
    }
    builder_.build(target, tables, plan, oddPhase, frameGeneration);
    SMALL_RECT region{0, 0, static_cast<SHORT>(plan.columns - 1), static_cast<SHORT>(plan.rows - 1)};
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
        WriteConsoleOutputA(console, builder_.cells().data(), size, COORD{0, 0}, &region);
    }
    const CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(console, &cursor);
    written_ = plan;
    writtenGeneration_ = frameGeneration;
}

}  // namespace glyph
