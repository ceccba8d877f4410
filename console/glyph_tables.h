// The block glyphs that split a cell into sub-pixels, two across and two,
// three or four down, and the code point of each pattern of set sub-pixels.
// A pattern has bit (row x 2 + column) for each sub-pixel drawn in the
// foreground colour, row 0 at the top; the others show the background.
#pragma once

#include <cstdint>

namespace glyph {

enum class GlyphMode { Half, Quadrant, Sextant, Octant };

// Sub-pixels down a cell: 2 for the half block and the quadrants, 3 for the
// sextants, 4 for the octants; always 2 across (the half block's two
// columns are the same).
int32_t glyphRowsOf(GlyphMode mode);

// Patterns of a mode: 1 << (2 x rows).
inline uint32_t glyphPatternCountOf(GlyphMode mode) { return 1u << (2 * glyphRowsOf(mode)); }

// The code point that draws `pattern` in `mode`; where the pattern equals an
// older block character (the space, the full block, the halves, quarters
// and quadrants), that character. Half mode knows the patterns of its two
// pixels only: upper (0b0011) and lower (0b1100) and none or both.
char32_t glyphCodePoint(GlyphMode mode, uint32_t pattern);

// UTF-8 of a code point, up to four bytes; returns the count.
int32_t encodeUtf8(char32_t codePoint, char* out);

}  // namespace glyph
