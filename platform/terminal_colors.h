// What a terminal can show beyond the console's cells: a choice of how the
// 16 console colours are written, and cells in 24-bit colour. Terminals
// implement these; the Windows console shows its own palette and has no
// 24-bit cells, so there the calls change nothing and report so.
#pragma once

#include <cstdint>

#include "platform/console_api.h"

enum class TerminalColorForm {
    // The terminal's own 16 ANSI colours (its theme decides what they look like).
    Ansi16,
    // 24-bit colours of the classic console palette: the same look under every theme.
    ConsolePalette,
};

// Applies to every later write, console cells and true-colour cells alike.
// FALSE where the backend has no choice to make.
BOOL SetTerminalColorForm(TerminalColorForm form);

// One lower-half-block cell in 24-bit colour, 0x00RRGGBB each: the lower
// pixel is the foreground, the upper pixel the background.
struct TrueColorCell {
    uint32_t lower;
    uint32_t upper;
};

// One cell of a block glyph (a quadrant, sextant or octant): its code point,
// drawn in the foreground colour on the background. A colour is a console
// colour (0-15), written in the colour form as console cells are, or
// kGlyphDirectColor | 0xRRGGBB.
struct GlyphColorCell {
    uint32_t codePoint;
    uint32_t foreground;
    uint32_t background;
};
inline constexpr uint32_t kGlyphDirectColor = 1u << 24;

// Copies true-colour cells into a region of a screen buffer with the rules of
// WriteConsoleOutputA (same clipping, region updated to what was written).
// FALSE, with nothing written, where the backend has no 24-bit cells.
BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion);

// The same copy for glyph cells. FALSE, with nothing written, where the
// backend cannot show them.
BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion);
