// The scalar walk of one span row: the reference every wider walk matches.
#include "raster/span_row.h"

#include "math/numeric.h"

namespace glyph::detail {

template <bool Glow>
void spanRowScalar(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                   PackedColor color) {
    for (int32_t x = first; x < last; ++x) {
        // z > 0 rejects zero and every wrapped negative. On a cleared word (0xFFFFFF), z from 1 to
        // 0xFFFFFE passes.
        if (z > 0 && z < kDepthOne && static_cast<uint32_t>(z) < depths[x]) {
            if constexpr (Glow) {
                // Adds one to the top byte and leaves the depth untouched.
                colors[x] += kGlowIncrement;
            } else {
                depths[x] = static_cast<uint32_t>(z);
                colors[x] = color;
            }
        }
        // The step is taken for every column, drawn or not, so each column sees the same wrapped
        // sum as in the wider walks.
        z = wrapAdd(z, step);
    }
}

// The template is defined only here, so these two instantiations are what callers link to.
template void spanRowScalar<false>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);
template void spanRowScalar<true>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);

}  // namespace glyph::detail
