// Colour words and the per-mesh scratch records of the geometry pipeline.
#pragma once

#include <cstdint>

namespace glyph {

// Bits 0-7 blue, 8-15 green, 16-23 red, 24-31 the flag byte (glow count,
// flash level, or in a material a non-zero mark for glow).
using PackedColor = uint32_t;

constexpr PackedColor kClearColor = 0x000000FFu;
constexpr uint32_t kClearDepth = 0x00FFFFFFu;

// Screen x and y in colour-buffer pixels, normalised depth, and clip w after
// its sign rule.
struct ProjectedVertex {
    float x;
    float y;
    float z;
    float w;
};

struct TriangleRecord {
    int32_t index0;
    int32_t index1;
    int32_t index2;
    PackedColor color;
};

}  // namespace glyph
