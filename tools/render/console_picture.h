// What a person sees on the console: the 80 x 100 half-block pixels of a
// frame's cells in the classic 16-colour console palette, for one dither
// phase or the average of both, and RGB images made from them.
#pragma once

#include <cstdint>
#include <vector>

#include "console/console_setup.h"
#include "tools/render/flight_session.h"

namespace glyph::tools {

struct Rgb {
    uint8_t r, g, b;
};

// Indexed by the 4-bit console colour (blue 1, green 2, red 4, intensity 8).
extern const Rgb kConsolePalette[16];

enum class Phase { Odd, Even, Blend };

// Each frame pixel as a pair of console colours: the colour it shows in the
// odd and in the even phase; a single phase gives the same colour twice. A
// picture drawn in finer glyphs has a whole multiple of the frame's pixels.
struct ConsolePicture {
    std::vector<uint8_t> first;   // width x height entries, row-major
    std::vector<uint8_t> second;
    int32_t width = kFrameWidth;
    int32_t height = kFrameHeight;
};

ConsolePicture consolePicture(const FrameCapture& capture, Phase phase);

// The pixel's colour: the mean of its pair, channel by channel, rounded down.
Rgb pixelColor(uint8_t first, uint8_t second);

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3, row-major

    void fill(Rgb colour);
    void set(int32_t x, int32_t y, Rgb colour);
    // Copies `source` with its top-left corner at (x, y), clipped to this image.
    void paste(const Image& source, int32_t x, int32_t y);
};

Image makeImage(int32_t width, int32_t height, Rgb background);

// Each frame pixel drawn as a scale x scale block (a finer picture's pixels
// as correspondingly smaller blocks).
Image renderPicture(const ConsolePicture& picture, int32_t scale);

}  // namespace glyph::tools
