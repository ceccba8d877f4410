// The cells of one present as text for a terminal: UTF-8 lower half blocks
// with 16-colour SGR codes, one line per cell row, so `cat` shows the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::tools {

// The SGR parameter of a console colour (blue 1, green 2, red 4, intensity 8)
// as foreground (30-37, 90-97) or background (40-47, 100-107).
int sgrForeground(uint8_t consoleColour);
int sgrBackground(uint8_t consoleColour);

// 80 x 50 attribute words in, text out; each line ends with an SGR reset, so
// colours never leak past the picture.
std::string encodeAnsi(const std::vector<uint16_t>& attributes);

}  // namespace glyph::tools
