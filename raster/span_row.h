// The per-pixel walk of one span over plain row pointers: depth test and
// write for the opaque span, the flag-byte count for the glow span. The
// scalar walk (span_row.cpp) is the reference; span_row_sse2.cpp walks four
// columns a step and span_row_avx2.cpp eight, and each gives the same
// buffers for the same arguments: the lanes only regroup the columns, and
// each column's depth is the same wrapped sum.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "simd/lanes.h"

namespace glyph::detail {

// Drawable depths lie strictly between 0 and kDepthOne.
constexpr int32_t kDepthOne = 0x1000000;
constexpr uint32_t kGlowIncrement = 0x01000000u;

// Columns first..last-1 of one row; column x tests depth z + (x - first) *
// step, all in wrapping 32-bit arithmetic. The test is z > 0, z < kDepthOne
// and z below the stored depth as unsigned words.
template <bool Glow>
void spanRowScalar(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                   PackedColor color);
template <bool Glow>
void spanRowSse2(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                 PackedColor color);
template <bool Glow>
void spanRowAvx2(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                 PackedColor color);

// The walk at the chosen width. Inline: it runs once per span row.
template <bool Glow>
inline void spanRow(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                    PackedColor color) {
    const simd::Lanes lanes = simd::activeLanes();
    if constexpr (simd::kBuildHasAvx2) {
        if (lanes == simd::Lanes::Avx2) return spanRowAvx2<Glow>(colors, depths, first, last, z, step, color);
    }
    if constexpr (simd::kBuildHasSse2) {
        if (lanes == simd::Lanes::Sse2) return spanRowSse2<Glow>(colors, depths, first, last, z, step, color);
    }
    spanRowScalar<Glow>(colors, depths, first, last, z, step, color);
}

}  // namespace glyph::detail
