// The span operations of the Renderer over the shared span kernel.
#include "raster/span_kernel.h"

namespace glyph {

void Renderer::fillSpan(int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
    detail::drawSpan<false>(*this, row, x0, x1, z0, z1, color);
}

void Renderer::glowSpan(int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
    detail::drawSpan<true>(*this, row, x0, x1, z0, z1, color);
}

}  // namespace glyph
