// The two colours and the pattern that show a cell's sub-pixels with the
// least error: the sum over sub-pixels and channels of the squared
// difference between a sub-pixel and the colour its place in the pattern
// shows. Every pattern is tried (at most 128 splits of 8 sub-pixels into
// two sets), so the choice is the best the glyph set allows, not the
// local optimum a two-cluster split can stop at, and it is the same on every
// machine.
#pragma once

#include <cstdint>

namespace glyph {

// Pattern bit i set: sub-pixel i shows the foreground. Sub-pixel 0 always
// shows the background, so a uniform cell is pattern 0 with both colours
// equal; of two equal errors the lower pattern wins.
struct CellFit {
    uint32_t pattern = 0;
    uint32_t foreground = 0;
    uint32_t background = 0;
    uint64_t error = 0;
};

// Sub-pixels are 0x00RRGGBB, 1 to 8 of them. The colours are the rounded
// channel means of each set, and the error is that of those colours.
CellFit fitTrueColours(const uint32_t* subPixels, int32_t count);

// The two colours come from a palette of 16 (0x00RRGGBB each) and are
// given as indices into it; each sub-pixel shows the nearer of the two.
CellFit fitPaletteColours(const uint32_t* subPixels, int32_t count, const uint32_t* palette16);

// The error of showing the sub-pixels with a given pattern and colours
// (0x00RRGGBB).
uint64_t patternError(const uint32_t* subPixels, int32_t count, uint32_t pattern, uint32_t foreground,
                      uint32_t background);

}  // namespace glyph
