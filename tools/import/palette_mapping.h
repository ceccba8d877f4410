// The palette entry for a source colour. The player shades every face by a
// factor of 0.26 to 0.875 and the console keeps only the top two bits of
// each channel, so a channel under 64 after shading is black: a mid-grey of
// 128 vanishes on every face turned from the light, and the green of orange
// drops out, leaving maroon. The entry keeps the source's hue for 24-bit
// output while lifting the channels that make its console colour high
// enough to survive the shading.
#pragma once

#include <array>
#include <cstdint>

namespace import {

using Rgb8 = std::array<uint8_t, 3>;

// A colour whose brightest channel is below this is shown black, as drawn.
constexpr int32_t kNearBlack = 26;
// A lit channel at least this high stays at level 1 or above on every face
// but those turned down and away from the light (factor 0.2835 and up).
constexpr int32_t kDimChannel = 226;
// Unlit channels stay below 64 even on the brightest face (0.875).
constexpr int32_t kUnlitChannel = 72;

Rgb8 paletteColour(Rgb8 source);

}  // namespace import
