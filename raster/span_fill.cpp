// The span operations over the shared span kernel.
#include "raster/span_kernel.h"
#include "raster/triangle_fill.h"

namespace glyph {

void fillSpan(RasterTarget& target, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
    detail::drawSpan<false>(target, row, x0, x1, z0, z1, color);
}

void glowSpan(RasterTarget& target, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
    detail::drawSpan<true>(target, row, x0, x1, z0, z1, color);
}

}  // namespace glyph
