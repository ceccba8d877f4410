/*
 * Decides which vector width the kernels run at. lanesAvailable combines the build's flags with a
 * processor probe. widestLanes picks the widest available width, which sets detail::activeLanes
 * during static initialisation, and chooseLanes later overrides it only with an available width.
 * lanesName and lanesNamed map widths to and from their option names.
 */
#include "simd/lanes.h"

namespace glyph::simd {

namespace {

bool processorHasAvx2() {
#if GLYPH_SIMD_AVX2
    // Also checks that the system saves the wide registers (XCR0).
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

bool lanesAvailable(Lanes lanes) {
    switch (lanes) {
        case Lanes::Scalar: return true;
        case Lanes::Sse2: return kBuildHasSse2;
        case Lanes::Avx2: {
            // The processor is probed once, on the first AVX2 query; later calls reuse that
            // answer.
            static const bool avx2 = processorHasAvx2();
            return avx2;
        }
    }
    return false;
}

Lanes widestLanes() {
    if (lanesAvailable(Lanes::Avx2)) return Lanes::Avx2;
    if (lanesAvailable(Lanes::Sse2)) return Lanes::Sse2;
    return Lanes::Scalar;
}

namespace detail {
Lanes activeLanes = widestLanes();
}  // namespace detail

bool chooseLanes(Lanes lanes) {
    if (!lanesAvailable(lanes)) return false;
    detail::activeLanes = lanes;
    return true;
}

const char* lanesName(Lanes lanes) {
    switch (lanes) {
        case Lanes::Scalar: return "scalar";
        case Lanes::Sse2: return "sse2";
        case Lanes::Avx2: return "avx2";
    }
    return "?";
}

std::optional<Lanes> lanesNamed(std::string_view name) {
    for (const Lanes lanes : kAllLanes)
        if (name == lanesName(lanes)) return lanes;
    return std::nullopt;
}

}  // namespace glyph::simd
