// The terminal is exactly 80 x 50, as in the cast's header, so every mode
// plans the console's own size: the picture covers every cell.
#include "tools/render/terminal_picture.h"

#include "console/console_setup.h"

namespace glyph::tools {

namespace {
constexpr char32_t kLowerHalfBlock = U'\u2584';
constexpr size_t kCells = static_cast<size_t>(kConsoleCells);
}  // namespace

// True only for Half with Ansi16 or Console colours. Half blocks in true colour, and every finer
// glyph mode, draw one picture per frame.
bool hasDitherPhases(const PictureMode& mode) {
    return mode.glyphs == GlyphMode::Half && mode.color != ColorMode::True;
}

TerminalColorForm colorFormOf(ColorMode color) {
    // Only Console maps to the console palette; True also gets Ansi16 here.
    return color == ColorMode::Console ? TerminalColorForm::ConsolePalette : TerminalColorForm::Ansi16;
}

// Planned at exactly the console's size. The marks hold one value across the whole buffer, chosen
// only by whether the plan keeps half blocks.
TerminalPicture::TerminalPicture(const PictureMode& mode)
    : plan_(planGlyphPresent(SizeMode::Exact, mode.color, mode.glyphs, kConsoleColumns, kConsoleRows)),
      underneath_(kCells),
      noTrueCells_(kCells),
      marks_(kCells, plan_.glyphs != GlyphMode::Half ? uint8_t{2} : uint8_t{1}) {
    builder_.prepare(plan_);
}

void TerminalPicture::build(const RasterTarget& target, const AttributeTables& tables) {
    generation_ += 1;
    builder_.build(target, tables, plan_, false, generation_);
}

std::string_view TerminalPicture::encode(term::TerminalEncoder& encoder) const {
    // Glyph modes pass the default-filled true-colour buffer together with the glyph cells; the
    // half-block mode passes the builder's true cells instead.
    if (plan_.glyphs != GlyphMode::Half) {
        return encoder.encode(underneath_.data(), noTrueCells_.data(), marks_.data(), builder_.glyphCells().data());
    }
    return encoder.encode(underneath_.data(), builder_.trueCells().data(), marks_.data());
}

std::vector<GlyphColorCell> TerminalPicture::cells() const {
    if (plan_.glyphs != GlyphMode::Half) return builder_.glyphCells();
    // Each true-colour cell becomes a lower half block, with its lower colour as the foreground
    // and its upper colour as the background.
    std::vector<GlyphColorCell> cells(kCells);
    const std::vector<TrueColorCell>& trueCells = builder_.trueCells();
    for (size_t i = 0; i < kCells; ++i) {
        cells[i] = GlyphColorCell{kLowerHalfBlock, kGlyphDirectColor | trueCells[i].lower,
                                  kGlyphDirectColor | trueCells[i].upper};
    }
    return cells;
}

std::vector<GlyphColorCell> halfBlockCells(const std::vector<uint16_t>& attributes) {
    std::vector<GlyphColorCell> cells(kCells);
    for (size_t i = 0; i < kCells; ++i) {
        // The low nibble is the foreground and the next nibble the background; higher bits are
        // dropped. For example, 0x1E gives foreground 0xE and background 0x1. attributes must hold
        // at least one entry per console cell.
        cells[i] = GlyphColorCell{kLowerHalfBlock, attributes[i] & 0x0Fu, (attributes[i] >> 4) & 0x0Fu};
    }
    return cells;
}

}  // namespace glyph::tools
