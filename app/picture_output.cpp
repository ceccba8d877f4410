// Per present: find the terminal's size (only when the mode depends on it),
// choose the classic present or a picture laid out for the terminal, and
// write the cells around it black so a smaller picture leaves nothing behind.
#include "app/picture_output.h"

#include <algorithm>

#include "app/renderer.h"
#include "console/console_setup.h"
#include "console/presenter.h"
#include "math/numeric.h"
#include "raster/downsample.h"

namespace glyph {

namespace {

constexpr int32_t kFitMaxWidth = kFrameWidth;
constexpr int32_t kFitMaxHeight = kFrameHeight;
// The supersampled buffer's full size: 320 x 400 pixels, 320 x 200 cells.
constexpr int32_t kFillMaxWidth = kFrameWidth * 4;
constexpr int32_t kFillMaxHeight = kFrameHeight * 4;

bool operator==(const PictureLayout& a, const PictureLayout& b) {
    return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top;
}

}  // namespace

void PictureOutput::configure(SizeMode size, ColorMode color) {
    size_ = size;
    color_ = color;
    classic_ = size == SizeMode::Exact && color != ColorMode::True;
}

void PictureOutput::setBufferSize(HANDLE console, int32_t columns, int32_t rows) {
    if (columns == bufferColumns_ && rows == bufferRows_) return;
    SetConsoleScreenBufferSize(console, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    bufferColumns_ = columns;
    bufferRows_ = rows;
    writtenGeneration_ = UINT32_MAX;
}

void PictureOutput::presentClassic(Renderer& renderer) {
    setBufferSize(renderer.console, kConsoleColumns, kConsoleRows);
    glyph::present(renderer.console, renderer.target.frame, renderer.tables, renderer.presentCount);
}

void PictureOutput::present(Renderer& renderer, uint32_t frameGeneration) {
    if (classic_) {
        glyph::present(renderer.console, renderer.target.frame, renderer.tables, renderer.presentCount);
        return;
    }
    int32_t columns = kConsoleColumns, rows = kConsoleRows;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(renderer.console, &info)) {
        columns = std::clamp<int32_t>(info.srWindow.Right - info.srWindow.Left + 1, 1, 4096);
        rows = std::clamp<int32_t>(info.srWindow.Bottom - info.srWindow.Top + 1, 1, 4096);
    }
    const bool holdsExact = columns >= kConsoleColumns && rows >= kConsoleRows;
    SizeMode size = size_;
    if (size == SizeMode::Auto) size = holdsExact ? SizeMode::Exact : SizeMode::Fit;
    if (size == SizeMode::Exact && color_ != ColorMode::True) {
        presentClassic(renderer);
        return;
    }
    PictureLayout layout;
    if (size == SizeMode::Exact) {
        layout = PictureLayout{kFrameWidth, kFrameHeight, 0, 0};
        columns = kConsoleColumns;
        rows = kConsoleRows;
    } else if (size == SizeMode::Fill) {
        layout = layoutPicture(columns, rows, kFillMaxWidth, kFillMaxHeight);
    } else {
        layout = layoutPicture(columns, rows, kFitMaxWidth, kFitMaxHeight);
    }
    presentPicture(renderer, layout, columns, rows, frameGeneration, size == SizeMode::Fill);
}

void PictureOutput::presentPicture(Renderer& renderer, const PictureLayout& layout, int32_t columns, int32_t rows,
                                   uint32_t frameGeneration, bool sharp) {
    const bool moved = !(layout == shown_) || columns != bufferColumns_ || rows != bufferRows_;
    const bool trueColour = color_ == ColorMode::True;
    // 24-bit pictures have no dither to alternate: one write per frame.
    if (trueColour && !moved && frameGeneration == writtenGeneration_) return;

    setBufferSize(renderer.console, columns, rows);
    shown_ = layout;
    const size_t pixelCount = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
    if (moved || frameGeneration != pixelsGeneration_) {
        pixels_.resize(pixelCount);
        const bool isFrame = layout.width == kFrameWidth && layout.height == kFrameHeight && !sharp;
        if (isFrame) {
            std::copy(renderer.target.frame, renderer.target.frame + kFramePixels, pixels_.begin());
        } else if (pixelCount > 0) {
            downsampleTo(renderer.target, layout.width, layout.height, pixels_.data());
        }
        pixelsGeneration_ = frameGeneration;
    }

    const size_t cellCount = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    const COORD bufferSize{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
    const size_t origin = static_cast<size_t>(layout.top) * static_cast<size_t>(columns) + static_cast<size_t>(layout.left);
    if (trueColour) {
        trueCells_.assign(cellCount, TrueColorCell{0, 0});
        if (pixelCount > 0)
            buildTrueColorCells(pixels_.data(), layout.width, layout.height, trueCells_.data() + origin, columns);
        WriteConsoleOutputTrueColor(renderer.console, trueCells_.data(), bufferSize, COORD{0, 0}, &region);
        writtenGeneration_ = frameGeneration;
    } else {
        renderer.presentCount = wrapAdd(renderer.presentCount, 1);
        const bool oddPhase = (renderer.presentCount & 1) != 0;
        CHAR_INFO blank{};
        blank.Char.AsciiChar = ' ';
        blank.Attributes = 0;
        cells_.assign(cellCount, blank);
        if (pixelCount > 0)
            buildPictureCells(pixels_.data(), layout.width, layout.height, renderer.tables, oddPhase,
                              cells_.data() + origin, columns);
        WriteConsoleOutputA(renderer.console, cells_.data(), bufferSize, COORD{0, 0}, &region);
    }
    const CONSOLE_CURSOR_INFO cursor{1, FALSE};
    SetConsoleCursorInfo(renderer.console, &cursor);
}

}  // namespace glyph
