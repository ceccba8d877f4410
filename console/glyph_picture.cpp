// The 16-colour cells take no ordered dither: the pair of colours and the
// pattern already mix two colours inside the cell to the least error, and a
// dither phase flipping on every present would send every cell again.
#include "console/glyph_picture.h"

#include <array>

#include "console/two_colour_fit.h"
#include "platform/console_palette.h"
#include "raster/downsample.h"

namespace glyph {

namespace {

// Quarters of white a flag level mixes in.
constexpr std::array<uint32_t, 4> kWhiteQuarters = {0, 1, 2, 4};

}  // namespace

uint32_t shownColourOf(PackedColor pixel) {
    const uint32_t quarters = kWhiteQuarters[(pixel >> 24) & 3u];
    uint32_t colour = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t value = (pixel >> shift) & 0xFFu;
        colour |= (value + (255u - value) * quarters / 4u) << shift;
    }
    return colour;
}

void sampleSubPixels(const RasterTarget& target, GlyphMode mode, int32_t columns, int32_t rows,
                     std::vector<PackedColor>& subPixels) {
    const int32_t width = 2 * columns;
    const int32_t height = glyphRowsOf(mode) * rows;
    subPixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (width <= 0 || height <= 0 || width > target.width || height > target.height) return;
    downsampleDrawnTo(target, width, height, subPixels.data());
}

void buildGlyphCells(const PackedColor* subPixels, GlyphMode mode, int32_t columns, int32_t rows, bool trueColour,
                     GlyphCell* cells, int32_t cellStride) {
    const int32_t cellRows = glyphRowsOf(mode);
    const int32_t width = 2 * columns;
    std::array<uint32_t, 8> block{};
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            for (int32_t r = 0; r < cellRows; ++r) {
                const PackedColor* row = subPixels + static_cast<size_t>(y * cellRows + r) * static_cast<size_t>(width);
                block[static_cast<size_t>(2 * r)] = shownColourOf(row[2 * x]);
                block[static_cast<size_t>(2 * r + 1)] = shownColourOf(row[2 * x + 1]);
            }
            const CellFit fit = trueColour ? fitTrueColours(block.data(), 2 * cellRows)
                                           : fitPaletteColours(block.data(), 2 * cellRows, kConsolePaletteRgb);
            cells[static_cast<size_t>(y) * static_cast<size_t>(cellStride) + static_cast<size_t>(x)] =
                GlyphCell{fit.foreground, fit.background, fit.pattern};
        }
    }
}

}  // namespace glyph
