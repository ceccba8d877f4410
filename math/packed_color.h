// The 32-bit colour word every stage passes along: bits 0-7 blue, 8-15
// green, 16-23 red, 24-31 the flag byte (glow count, flash level, or in a
// material a non-zero mark for glow).
#pragma once

#include <cstdint>

namespace glyph {

using PackedColor = uint32_t;

}  // namespace glyph
