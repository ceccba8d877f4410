// Box filter from the supersampled colour buffer to the 80 x 100 frame. The
// channels are summed in place under their masks; the flag byte is not
// averaged but taken from each block's top-left sample.
#include <algorithm>
#include <cstddef>

#include "app/renderer.h"

namespace glyph {

PackedColor Renderer::averageBlock(int32_t x, int32_t y) const {
    const int32_t f = supersample;
    const PackedColor* block = colorBuffer + static_cast<ptrdiff_t>(f) * y * width + f * x;
    uint32_t blue = 0, green = 0, red = 0;
    for (int32_t row = 0; row < f; ++row) {
        const PackedColor* sample = block + static_cast<ptrdiff_t>(row) * width;
        for (int32_t col = 0; col < f; ++col) {
            blue += sample[col] & 0x000000FFu;
            green += sample[col] & 0x0000FF00u;
            red += sample[col] & 0x00FF0000u;
        }
    }
    const uint32_t n = static_cast<uint32_t>(f * f);
    return (block[0] & 0xFF000000u) | ((red / n) & 0x00FF0000u) | ((green / n) & 0x0000FF00u) |
           ((blue / n) & 0x000000FFu);
}

void Renderer::downsample() {
    if (supersample == 1) {
        std::copy_n(colorBuffer, kFramePixels, frame);
        return;
    }
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) frame[kFrameWidth * y + x] = averageBlock(x, y);
}

}  // namespace glyph
