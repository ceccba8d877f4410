// Float-to-integer conversion and wrapping 32-bit arithmetic shared by every
// stage. Coordinates near the camera plane produce infinities, NaN and values
// far outside the int32 range; these helpers give every such input one defined
// result, so pictures are reproducible and no stage hits undefined behaviour.
#pragma once

#include <cstdint>

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2_NATIVE
#include <emmintrin.h>
#endif

namespace glyph {

// Truncates toward zero; saturates at the int32 limits; NaN gives 0.
inline int32_t toInt32(double v) {
#if GLYPH_SIMD_SSE2_NATIVE
    // One instruction of the baseline, not a vector kernel: no width choice
    // applies. The processor's truncation answers INT32_MIN for NaN and for
    // every value out of range; any other answer is the truncated value
    // itself, so only that one answer needs the tests below.
    const int32_t truncated = _mm_cvttsd_si32(_mm_set_sd(v));
    if (truncated != INT32_MIN) return truncated;
#endif
    if (v != v) return 0;
    if (v >= 2147483648.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Two's complement 32-bit arithmetic, computed through uint32_t.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Quotient truncated toward zero; INT32_MIN / -1 wraps to INT32_MIN. The
// divisor must not be 0.
inline int32_t wrapDiv(int32_t a, int32_t b) {
    if (b == -1) return wrapSub(0, a);
    return a / b;
}

}  // namespace glyph
