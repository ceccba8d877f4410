// The clear values of the supersampled buffers and the per-mesh scratch
// records of the geometry pipeline.
#pragma once

#include <cstdint>

#include "math/packed_color.h"

namespace glyph {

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
