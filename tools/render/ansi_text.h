// The cells of one present as text for a terminal: UTF-8 lower half blocks
// with 16-colour SGR codes, or any glyphs with 16-colour or 24-bit codes,
// one line per cell row, so `cat` shows the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal_colors.h"

namespace glyph::tools {

// The SGR parameter of a console colour (blue 1, green 2, red 4, intensity 8)
// as foreground (30-37, 90-97) or background (40-47, 100-107).
int sgrForeground(uint8_t consoleColour);
int sgrBackground(uint8_t consoleColour);

// 80 x 50 attribute words in, text out; each line ends with an SGR reset, so
// colours never leak past the picture.
std::string encodeAnsi(const std::vector<uint16_t>& attributes);

// 80 x 50 cells of code points in, text out, lines as above. A console
// colour is written as the colour form writes it (its 16-colour code, or
// the classic palette's colour in 24 bits); a kGlyphDirectColor colour in
// 24 bits, as the player's terminal encoder writes them.
std::string encodeAnsiCells(const std::vector<GlyphColorCell>& cells, TerminalColorForm form);

}  // namespace glyph::tools
