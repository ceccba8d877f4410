// A sub-pixel's edges fall where a terminal puts them: at the nearest pixel
// below its share of the cell, so at scale 1 a cell keeps its left column
// and at odd cell heights the thirds differ by a pixel.
#include "tools/render/glyph_drawing.h"

#include <algorithm>
#include <vector>

#include "console/console_setup.h"
#include "console/glyph_picture.h"

namespace glyph::tools {

ConsolePicture glyphPicture(const RasterTarget& target, GlyphMode mode, int32_t scale) {
    std::vector<PackedColor> subPixels;
    sampleSubPixels(target, mode, kConsoleColumns, kConsoleRows, subPixels);
    std::vector<GlyphCell> cells(static_cast<size_t>(kConsoleColumns) * kConsoleRows);
    buildGlyphCells(subPixels.data(), mode, kConsoleColumns, kConsoleRows, false, cells.data(), kConsoleColumns);

    ConsolePicture picture;
    picture.width = kConsoleColumns * scale;
    picture.height = kConsoleRows * 2 * scale;
    picture.first.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
    const int32_t cellWidth = scale;
    const int32_t cellHeight = 2 * scale;
    const int32_t rows = glyphRowsOf(mode);
    for (int32_t cy = 0; cy < kConsoleRows; ++cy) {
        for (int32_t cx = 0; cx < kConsoleColumns; ++cx) {
            const GlyphCell& cell = cells[static_cast<size_t>(cy) * kConsoleColumns + static_cast<size_t>(cx)];
            for (int32_t dy = 0; dy < cellHeight; ++dy) {
                const int32_t subRow = std::min(rows - 1, dy * rows / cellHeight);
                for (int32_t dx = 0; dx < cellWidth; ++dx) {
                    const int32_t subColumn = 2 * dx >= cellWidth ? 1 : 0;
                    const bool set = ((cell.pattern >> (2 * subRow + subColumn)) & 1u) != 0;
                    const size_t i = static_cast<size_t>(cy * cellHeight + dy) * static_cast<size_t>(picture.width) +
                                     static_cast<size_t>(cx * cellWidth + dx);
                    picture.first[i] = static_cast<uint8_t>(set ? cell.foreground : cell.background);
                }
            }
        }
    }
    picture.second = picture.first;
    return picture;
}

}  // namespace glyph::tools
