// The picture the player writes to an 80 x 50 terminal in the modes beside
// the classic 16-colour half blocks: true colour and the finer glyphs, with
// the player's own plan, cell builder and terminal encoder, so a recording
// holds the bytes the player's terminal receives.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/attribute_tables.h"
#include "console/picture_plan.h"
#include "platform/terminal_colors.h"
#include "platform/vt/terminal_encoder.h"
#include "raster/raster_target.h"

namespace glyph::tools {

struct PictureMode {
    GlyphMode glyphs = GlyphMode::Half;
    ColorMode color = ColorMode::Ansi16;  // Ansi16, Console or True
};

// Half blocks in 16 colours or the console palette are the console's cells,
// which alternate two dither phases; every other mode is one picture per
// frame.
bool hasDitherPhases(const PictureMode& mode);

// How the terminal is told the console colours in a colour mode.
TerminalColorForm colorFormOf(ColorMode color);

// The picture of a mode without dither phases.
class TerminalPicture {
public:
    explicit TerminalPicture(const PictureMode& mode);

    // The picture of the frame just drawn into target.
    void build(const RasterTarget& target, const AttributeTables& tables);
    // Its bytes from an encoder set to the 80 x 50 buffer and terminal.
    std::string_view encode(term::TerminalEncoder& encoder) const;
    // Its 80 x 50 cells, row-major: code point, and colours as console
    // colours or kGlyphDirectColor | 0xRRGGBB.
    std::vector<GlyphColorCell> cells() const;

private:
    PresentPlan plan_;
    PictureBuilder builder_;
    uint32_t generation_ = 0;
    // What the player's screen buffer holds beside the picture's cells,
    // every one of which the marks show.
    std::vector<CHAR_INFO> underneath_;
    std::vector<TrueColorCell> noTrueCells_;
    std::vector<uint8_t> marks_;
};

// The classic console cells of one present as cells of code points: the
// lower half block with the attribute's foreground and background.
std::vector<GlyphColorCell> halfBlockCells(const std::vector<uint16_t>& attributes);

}  // namespace glyph::tools
