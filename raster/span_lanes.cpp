// Which span walk the program takes: the widest one that both the build and
// the processor have, decided once at start-up. The choice changes speed
// only; every walk gives the same buffers.
#include "raster/span_row.h"

namespace glyph::detail {

namespace {

bool processorHasAvx2() {
#if GLYPH_SPAN_AVX2
    // Also checks that the system saves the wide registers (XCR0).
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

bool spanLanesSupported(SpanLanes lanes) {
    switch (lanes) {
        case SpanLanes::Scalar: return true;
        case SpanLanes::Sse2: return GLYPH_SPAN_SSE2 != 0;
        case SpanLanes::Avx2: {
            static const bool avx2 = processorHasAvx2();
            return avx2;
        }
    }
    return false;
}

SpanLanes bestSpanLanes() {
    if (spanLanesSupported(SpanLanes::Avx2)) return SpanLanes::Avx2;
    if (spanLanesSupported(SpanLanes::Sse2)) return SpanLanes::Sse2;
    return SpanLanes::Scalar;
}

SpanLanes spanLanes = bestSpanLanes();

bool setSpanLanes(SpanLanes lanes) {
    if (!spanLanesSupported(lanes)) return false;
    spanLanes = lanes;
    return true;
}

}  // namespace glyph::detail
