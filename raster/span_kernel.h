// The span kernel: one horizontal span of one row, depth-tested against the
// depth buffer. The opaque span writes depth and colour; the glow span adds
// one to the flag byte and writes nothing else. The depth steps in 24-bit
// fixed point, one integer addition per column; every integer operation
// wraps as 32-bit two's complement, so out-of-range input gives defined,
// in-bounds results. Inline so the triangle rows call it without a call;
// the per-pixel walk itself is span_row.h's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/packed_color.h"
#include "raster/raster_target.h"
#include "math/numeric.h"
#include "raster/span_row.h"

namespace glyph::detail {

constexpr double kSpanDepthOne = 65536.0;
constexpr int32_t kSpanDepthOneInt = 65536;

// False when the span cannot touch the row: empty, or wholly beyond either side.
inline bool spanMayDraw(const RasterTarget& r, int32_t x0, int32_t x1) {
    return !(x0 == x1 || x0 > r.width || x1 < 0);
}

template <bool Glow>
inline void drawSpan(RasterTarget& r, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
    const int32_t width = r.width;
    if (!spanMayDraw(r, x0, x1)) return;

    int32_t first = x0;
    int32_t last = x1;
    int32_t depthAtFirst = z0;
    int32_t depthAtLast = z1;
    if (x0 < 0 || x1 > width) {
        // Clipped ends take their depth along the span's slope, in double.
        const double slope = (static_cast<double>(z1) - z0) / (static_cast<double>(x1) - x0);
        double depth0 = z0;
        if (x0 < 0) {
            depth0 = z0 - x0 * slope;
            first = 0;
        }
        double depth1 = z1;
        if (x1 > width) {
            depth1 = z1 - (static_cast<double>(x1) - (width - 1)) * slope;
            last = width - 1;
        }
        if (depth0 < 0 && depth1 < 0) return;
        if (depth0 > kSpanDepthOne && depth1 > kSpanDepthOne) return;
        depthAtFirst = toInt32(depth0);
        depthAtLast = toInt32(depth1);
    } else {
        // Unclipped ends keep their integer depths: the same tests and the
        // same conversions as the double path gives for them, without it.
        if (z0 < 0 && z1 < 0) return;
        if (z0 > kSpanDepthOneInt && z1 > kSpanDepthOneInt) return;
    }
    if (first == last) return;

    // The step spans to the unclipped right end; only then is that end pulled in.
    const int32_t step = wrapDiv(wrapMul(wrapSub(depthAtLast, depthAtFirst), 256), last - first);
    if (last >= width) last = width - 1;
    if (first >= last) return;

    int32_t z = wrapMul(depthAtFirst, 256);
    PackedColor* colors = r.colorBuffer() + static_cast<ptrdiff_t>(row) * width;
    uint32_t* depths = r.depthBuffer() + static_cast<ptrdiff_t>(row) * width;
    // Column 0 is never drawn; its step is still taken.
    if (first == 0) {
        z = wrapAdd(z, step);
        first = 1;
    }
    spanRow<Glow>(colors, depths, first, last, z, step, color);
}

}  // namespace glyph::detail
