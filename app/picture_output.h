// The presents beyond the classic one: a picture fitted to the terminal,
// a sharper one filling a large terminal, and 24-bit colour. The classic
// 80 x 50 present in the console's 16 colours stays where it always was
// (console/presenter.h); this decides per present which one runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/attribute_tables.h"
#include "console/picture_plan.h"
#include "console/pixel_picture.h"
#include "platform/console_api.h"
#include "platform/terminal_pixels.h"
#include "raster/raster_target.h"

namespace glyph {

class PictureOutput {
public:
    // Size and colour as the user asked; the colour already resolved (never
    // Auto). Exact in 16 or console colours makes no call of its own.
    // Glyphs finer than the half block always take the picture's way.
    void configure(SizeMode size, ColorMode color, GlyphMode glyphs = GlyphMode::Half);
    // The picture in real pixels in this protocol, in place of cells (the
    // size, colour and glyphs above then serve only a terminal that turns
    // out not to draw it). Nothing: cells, as configured.
    void configurePixels(std::optional<PixelProtocol> protocol);
    bool showsPixels() const { return pixels_.has_value(); }

    // Once configured, before the console is opened: where the console must
    // be asked for terminal sequences (Windows), asks for them when the
    // configured modes go beyond the classic picture, and from then on
    // writes every present through the terminal layer's calls
    // (platform/screen_calls.h). The classic modes never ask.
    void chooseTerminalLayer();
    bool onTerminalLayer() const { return terminalLayer_; }

    // One pass's present of the target's picture on the console. The present
    // count belongs to the caller (the classic present reads and advances it
    // too, for its dither phase); frameGeneration counts the frames rendered
    // so far, so 24-bit pictures are written once per rendered frame.
    void present(HANDLE console, const RasterTarget& target, const AttributeTables& tables, int32_t& presentCount,
                 uint32_t frameGeneration);

    // A line of text over the picture's bottom row (the explore mode's
    // keys), or none (null, the default). Never set in the plain flight.
    void setBottomLine(const char* text);

private:
    void setBufferSize(HANDLE console, int32_t columns, int32_t rows);
    // The classic 80 x 50 cells: the classic presenter's calls, or the same
    // calls through the terminal layer.
    void presentClassic(HANDLE console, const RasterTarget& target, const AttributeTables& tables,
                        int32_t& presentCount);
    void writeClassicCells(HANDLE console, const CHAR_INFO* cells);
    // The picture in pixels; false where the console cannot show it (the
    // caller then goes back to cells).
    bool presentPixels(HANDLE console, const RasterTarget& target, uint32_t frameGeneration);

    SizeMode size_ = SizeMode::Exact;
    ColorMode color_ = ColorMode::Ansi16;
    GlyphMode glyphs_ = GlyphMode::Half;
    bool fixedClassic_ = true;
    bool terminalLayer_ = false;

    int32_t bufferColumns_ = 80;
    int32_t bufferRows_ = 50;
    PresentPlan written_;
    uint32_t writtenGeneration_ = UINT32_MAX;
    PictureBuilder builder_;
    const char* bottomLine_ = nullptr;

    std::optional<PixelProtocol> pixels_;
    PixelPlacement pixelPlacement_;
    int32_t pixelColumns_ = -1;  // the grid the black cells under the picture were written for
    int32_t pixelRows_ = -1;
    const char* pixelBottomLine_ = nullptr;
    std::vector<uint32_t> pixelPicture_;
    std::vector<CHAR_INFO> blankCells_;
};

// True when the modes show more than the classic picture: another size
// than exact (auto stays with the console's own calls), other colours than
// the console's 16, glyphs finer than the half block, or pixels.
bool wantsTerminalLayer(SizeMode size, ColorMode color, GlyphMode glyphs, bool pixels = false);

// The console of the pictures beyond the classic one: the classic
// console's creation (openConsole) through the terminal layer's calls.
HANDLE openPictureConsole(const char* title);

// The cells of a line of text: the characters in white on black, cut or
// padded with blanks to the width.
void fillTextRow(const char* text, int32_t width, CHAR_INFO* cells);

}  // namespace glyph
