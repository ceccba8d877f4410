// When corners lying wholly left or right of the buffer draw nothing. A
// position on a triangle's edge stays between the edge's two corners but for
// the float rounding of its row step and of each addition, which over at
// most 15001 rows adds up to under 1/512 of the largest |x|; the margin
// allows twice that. The rule holds only for corners with |x| below
// kBesideLargestX and |y| below kBesideLargestY; callers leave any others
// (and NaN) to the rows themselves.
#pragma once

#include <algorithm>
#include <cstdint>

namespace glyph::detail {

constexpr float kBesideLargestX = 1048576.0f;
constexpr float kBesideLargestY = 1073741824.0f;

// `left` and `right`: the least and greatest x of the corners.
inline bool columnsBesideBuffer(double left, double right, int32_t width) {
    const double margin = std::max(-left, right) / 256.0 + 1.0;
    return left >= width + 1.0 + margin || right <= -1.0 - margin;
}

}  // namespace glyph::detail
