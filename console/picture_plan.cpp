// Fit never enlarges past the 80 x 100 frame; fill goes up to the
// supersampled buffer's 320 x 400 pixels (320 x 200 cells).
#include "console/picture_plan.h"

#include <algorithm>

#include "console/console_setup.h"
#include "console/presenter.h"
#include "raster/downsample.h"

namespace glyph {

namespace {

// Fill's cap is four times the frame each way: the supersampled buffer's size given in the file
// comment.
constexpr int32_t kFillMaxWidth = kFrameWidth * 4;
constexpr int32_t kFillMaxHeight = kFrameHeight * 4;

// Layouts match only when all four of size and position agree; any change makes build resample the
// pixels or reset a surround.
bool sameLayout(const PictureLayout& a, const PictureLayout& b) {
    return a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top;
}

}  // namespace

PresentPlan planPresent(SizeMode size, ColorMode color, int32_t columns, int32_t rows) {
    PresentPlan plan;
    plan.trueColor = color == ColorMode::True;
    // Set from the size as asked, before Auto is resolved, so an Auto that turns out exact is not
    // marked as fitting any terminal.
    plan.anyTerminal = size == SizeMode::Exact;
    // Only a terminal of exactly the console's size shows the classic cells
    // as they are; on a larger one they would sit in its top-left corner
    // beside whatever the terminal showed before, so the picture is fitted:
    // the same 80 x 100 pixels, centred on black.
    if (size == SizeMode::Auto) size = columns == kConsoleColumns && rows == kConsoleRows ? SizeMode::Exact : SizeMode::Fit;
    // Exact keeps the default 80 x 50 screen buffer and puts the frame at its origin; classic
    // cells are used unless true colour was asked.
    if (size == SizeMode::Exact) {
        plan.classic = !plan.trueColor;
        plan.layout = PictureLayout{kFrameWidth, kFrameHeight, 0, 0};
        return plan;
    }
    plan.classic = false;
    // Only Fill draws from the supersampled buffer; Fit caps the picture at the frame's own
    // pixels, so it never enlarges past them.
    plan.sharp = size == SizeMode::Fill;
    plan.columns = columns;
    plan.rows = rows;
    plan.layout = plan.sharp ? layoutPicture(columns, rows, kFillMaxWidth, kFillMaxHeight)
                             : layoutPicture(columns, rows, kFrameWidth, kFrameHeight);
    return plan;
}

PresentPlan planGlyphPresent(SizeMode size, ColorMode color, GlyphMode glyphs, int32_t columns, int32_t rows) {
    PresentPlan plan = planPresent(size, color, columns, rows);
    // Half-block plans come back as planPresent made them; every finer glyph mode drops the
    // classic cells, even under Exact.
    if (glyphs == GlyphMode::Half) return plan;
    plan.glyphs = glyphs;
    plan.classic = false;
    // The width cap is half the buffer's width in cells, and since a layout's height counts two
    // pixels per cell row, the height cap is twice the cell rows that 400 buffer rows give at
    // glyphRowsOf sub-pixels per cell.
    if (plan.sharp) {
        // Two sub-pixels across and glyphRowsOf down each cell, from the
        // colour buffer's 320 x 400.
        plan.layout = layoutPicture(columns, rows, kFillMaxWidth / 2, 2 * (kFillMaxHeight / glyphRowsOf(glyphs)));
    }
    return plan;
}

// Vectors only grow here, and only the cell vector of the plan's colour kind is sized; resize
// value-initialises new elements, so their memory is written before the first present.
void PictureBuilder::prepare(const PresentPlan& plan) {
    const size_t pixelCount = static_cast<size_t>(plan.layout.width) * static_cast<size_t>(plan.layout.height);
    const size_t cellCount = static_cast<size_t>(plan.columns) * static_cast<size_t>(plan.rows);
    if (pixels_.size() < pixelCount) pixels_.resize(pixelCount);
    if (plan.trueColor) {
        if (trueCells_.size() < cellCount) trueCells_.resize(cellCount);
    } else if (cells_.size() < cellCount) {
        cells_.resize(cellCount);
    }
}

void PictureBuilder::build(const RasterTarget& target, const AttributeTables& tables, const PresentPlan& plan,
                           bool oddPhase, uint32_t frameGeneration) {
    const PictureLayout& layout = plan.layout;
    if (plan.glyphs != GlyphMode::Half) {
        buildGlyphs(target, plan);
        return;
    }
    const size_t pixelCount = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
    // Pixels are resampled only when layout, sharpness or frame generation changed, so both dither
    // phases of one frame share one sampling; pixelsGeneration_ starting at UINT32_MAX forces the
    // first resample.
    if (!sameLayout(layout, layout_) || plan.sharp != sharp_ || frameGeneration != pixelsGeneration_) {
        pixels_.resize(pixelCount);
        // A fit picture at exactly the frame's size is the frame itself, copied whole rather than
        // downsampled.
        if (layout.width == kFrameWidth && layout.height == kFrameHeight && !plan.sharp) {
            std::copy(target.frame, target.frame + kFramePixels, pixels_.begin());
        } else if (plan.sharp && pixelCount > 0) {
            downsampleDrawnTo(target, layout.width, layout.height, pixels_.data());
        } else if (pixelCount > 0) {
            downsampleTo(target, layout.width, layout.height, pixels_.data());
        }
        layout_ = layout;
        sharp_ = plan.sharp;
        pixelsGeneration_ = frameGeneration;
    }

    const size_t cellCount = static_cast<size_t>(plan.columns) * static_cast<size_t>(plan.rows);
    // Cell index of the picture's top-left corner: a 100-column grid with top 0 and left 18 gives
    // 18, and the builders step by plan.columns per cell row from there.
    const size_t origin =
        static_cast<size_t>(layout.top) * static_cast<size_t>(plan.columns) + static_cast<size_t>(layout.left);
    // Only the picture's cells change from present to present.
    auto sameGrid = [&](const Grid& grid) {
        return grid.columns == plan.columns && grid.rows == plan.rows && sameLayout(grid.layout, layout);
    };
    const Grid grid{plan.columns, plan.rows, layout};
    if (plan.trueColor) {
        // The black surround is rewritten only when grid or layout changes; otherwise only the
        // picture's cells are overwritten and the rest keep their blank values.
        if (!sameGrid(trueCellsGrid_)) {
            trueCells_.assign(cellCount, TrueColorCell{0, 0});
            trueCellsGrid_ = grid;
        }
        if (pixelCount > 0)
            buildTrueColorCells(pixels_.data(), layout.width, layout.height, trueCells_.data() + origin, plan.columns);
    } else {
        if (!sameGrid(cellsGrid_)) {
            CHAR_INFO blank{};
            blank.Char.AsciiChar = ' ';
            cells_.assign(cellCount, blank);
            cellsGrid_ = grid;
        }
        if (pixelCount > 0)
            buildPictureCells(pixels_.data(), layout.width, layout.height, tables, oddPhase, cells_.data() + origin,
                              plan.columns);
    }
}

// Glyph cells have no dither phase: built once per frame by the caller.
void PictureBuilder::buildGlyphs(const RasterTarget& target, const PresentPlan& plan) {
    const PictureLayout& layout = plan.layout;
    const size_t cellCount = static_cast<size_t>(plan.columns) * static_cast<size_t>(plan.rows);
    const Grid grid{plan.columns, plan.rows, layout};
    // Glyph cells reset the same way, to spaces with zero colours, only when grid or layout
    // changed.
    if (glyphCellsGrid_.columns != grid.columns || glyphCellsGrid_.rows != grid.rows ||
        !sameLayout(glyphCellsGrid_.layout, layout)) {
        glyphCells_.assign(cellCount, GlyphColorCell{U' ', 0, 0});
        glyphCellsGrid_ = grid;
    }
    const int32_t columns = layout.width;
    const int32_t rows = layout.height / 2;
    if (columns <= 0 || rows <= 0) return;
    sampleSubPixels(target, plan.glyphs, columns, rows, subPixels_);
    glyphPicture_.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    buildGlyphCells(subPixels_.data(), plan.glyphs, columns, rows, plan.trueColor, glyphPicture_.data(), columns);
    // In true colour the direct-colour flag is ORed into both colours of every picture cell.
    const uint32_t direct = plan.trueColor ? kGlyphDirectColor : 0u;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            const GlyphCell& cell = glyphPicture_[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                                                  static_cast<size_t>(x)];
            glyphCells_[static_cast<size_t>(layout.top + y) * static_cast<size_t>(plan.columns) +
                        static_cast<size_t>(layout.left + x)] =
                GlyphColorCell{static_cast<uint32_t>(glyphCodePoint(plan.glyphs, cell.pattern)),
                               direct | cell.foreground, direct | cell.background};
        }
    }
}

}  // namespace glyph
