// What one present shows on a terminal of a given size: the classic 80 x 50
// cells, or a picture laid out for the terminal; and the cells of such a
// picture, built from the raster target without any platform call.
#pragma once

#include <cstdint>
#include <vector>

#include "console/attribute_tables.h"
#include "console/glyph_picture.h"
#include "console/glyph_tables.h"
#include "console/picture_layout.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "raster/raster_target.h"

namespace glyph {

enum class SizeMode { Auto, Exact, Fit, Fill };
enum class ColorMode { Auto, Ansi16, Console, True };

struct PresentPlan {
    bool classic = true;      // the 80 x 50 console cells, every pass
    bool trueColor = false;  // 24-bit cells, once per rendered frame
    bool sharp = false;       // drawn from the supersampled buffer at up to its size
    bool anyTerminal = false; // the same plan whatever the terminal's size
    int32_t columns = 80;     // the screen buffer: the whole terminal for a picture
    int32_t rows = 50;
    PictureLayout layout;
    GlyphMode glyphs = GlyphMode::Half;  // finer glyphs: once per rendered frame
};

// size and colour as asked (colour resolved, never Auto); columns x rows is
// the terminal's size. Auto is exact on a terminal of exactly 80 x 50, fit
// on any other (on a larger one: the frame's own pixels, centred).
PresentPlan planPresent(SizeMode size, ColorMode color, int32_t columns, int32_t rows);

// The same in glyphs finer than the half block: never the classic cells, and
// a fill picture only as large as the colour buffer has sub-pixels for.
PresentPlan planGlyphPresent(SizeMode size, ColorMode color, GlyphMode glyphs, int32_t columns, int32_t rows);

// The cells of a picture present, with the picture's pixels kept while the
// frame and the layout stay the same (the dither phases reuse them), and the
// black surround kept while the grid and the layout do.
class PictureBuilder {
public:
    // Takes (and touches) the memory the presents of a plan need, so that
    // the first of them does not; build takes it itself where this was not
    // called.
    void prepare(const PresentPlan& plan);
    void build(const RasterTarget& target, const AttributeTables& tables, const PresentPlan& plan, bool oddPhase,
               uint32_t frameGeneration);
    const std::vector<CHAR_INFO>& cells() const { return cells_; }
    const std::vector<TrueColorCell>& trueCells() const { return trueCells_; }
    const std::vector<GlyphColorCell>& glyphCells() const { return glyphCells_; }

private:
    void buildGlyphs(const RasterTarget& target, const PresentPlan& plan);

    PictureLayout layout_;
    bool sharp_ = false;
    uint32_t pixelsGeneration_ = UINT32_MAX;
    std::vector<PackedColor> pixels_;
    std::vector<CHAR_INFO> cells_;
    std::vector<TrueColorCell> trueCells_;
    std::vector<GlyphColorCell> glyphCells_;
    std::vector<PackedColor> subPixels_;
    std::vector<GlyphCell> glyphPicture_;
    // The grid and layout the surround of each kind of cells was made for.
    struct Grid {
        int32_t columns = -1;
        int32_t rows = -1;
        PictureLayout layout;
    };
    Grid cellsGrid_;
    Grid trueCellsGrid_;
    Grid glyphCellsGrid_;
};

}  // namespace glyph
