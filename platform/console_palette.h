// The classic console's 16 colours as 24-bit RGB, indexed by the 4-bit
// attribute colour (blue 1, green 2, red 4, intensity 8). One table for
// every place that shows a console colour outside the console itself: the
// terminal's palette colour form and the tools' pictures.
#pragma once

#include <cstdint>

namespace glyph {

// 0x00RRGGBB each.
inline constexpr uint32_t kConsolePaletteRgb[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

}  // namespace glyph
