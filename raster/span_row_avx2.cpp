// The 8-lane AVX2 walk of one span row. Only this file's functions carry the
// AVX2 target, so the rest of the program keeps the SSE2 baseline; they run
// only when the processor reports AVX2 (simd/lanes.h). The last one to
// seven columns go through masked loads and stores, which never touch the
// columns outside the span.
#include "raster/span_row.h"

#include "math/numeric.h"

#if GLYPH_SIMD_AVX2
#include <immintrin.h>

namespace glyph::detail {

namespace {

// The same sign-flipped depth as the SSE2 walk: z' = z + 2^31, so that the
// unsigned depth order and the drawable range read as signed comparisons.
// One block: the columns of `inSpan` from x on.
template <bool Glow>
__attribute__((target("avx2"))) inline void block(PackedColor* colors, uint32_t* depths, int32_t x, __m256i biased,
                                                  __m256i inSpan, __m256i fill) {
    const __m256i bias = _mm256_set1_epi32(INT32_MIN);
    const __m256i farLimit = _mm256_set1_epi32(INT32_MIN + kDepthOne);
    auto* depthLanes = reinterpret_cast<int*>(depths + x);
    auto* colorLanes = reinterpret_cast<int*>(colors + x);
    const __m256i stored = _mm256_maskload_epi32(depthLanes, inSpan);
    __m256i pass = _mm256_and_si256(_mm256_cmpgt_epi32(biased, bias), _mm256_cmpgt_epi32(farLimit, biased));
    pass = _mm256_and_si256(pass, _mm256_cmpgt_epi32(_mm256_xor_si256(stored, bias), biased));
    pass = _mm256_and_si256(pass, inSpan);
    if (_mm256_testz_si256(pass, pass)) return;
    if constexpr (Glow) {
        const __m256i old = _mm256_maskload_epi32(colorLanes, pass);
        _mm256_maskstore_epi32(colorLanes, pass,
                               _mm256_add_epi32(old, _mm256_set1_epi32(static_cast<int32_t>(kGlowIncrement))));
    } else {
        _mm256_maskstore_epi32(depthLanes, pass, _mm256_xor_si256(biased, bias));
        _mm256_maskstore_epi32(colorLanes, pass, fill);
    }
}

template <bool Glow>
__attribute__((target("avx2"))) inline void walk(PackedColor* colors, uint32_t* depths, int32_t first,
                                                 int32_t last, int32_t z, int32_t step, PackedColor color) {
    constexpr int32_t kLanes = 8;
    if (first >= last) return;
    const __m256i laneStep = _mm256_set1_epi32(wrapMul(step, kLanes));
    const __m256i fill = _mm256_set1_epi32(static_cast<int32_t>(color));
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Lane i starts at z' + i * step, the product and the sum wrapped.
    __m256i biased = _mm256_add_epi32(_mm256_set1_epi32(wrapAdd(z, INT32_MIN)),
                                      _mm256_mullo_epi32(laneIndex, _mm256_set1_epi32(step)));
    const __m256i all = _mm256_set1_epi32(-1);
    int32_t x = first;
    for (; last - x >= kLanes; x += kLanes) {
        block<Glow>(colors, depths, x, biased, all, fill);
        biased = _mm256_add_epi32(biased, laneStep);
    }
    if (x < last)
        block<Glow>(colors, depths, x, biased, _mm256_cmpgt_epi32(_mm256_set1_epi32(last - x), laneIndex), fill);
}

}  // namespace

template <bool Glow>
__attribute__((target("avx2"))) void spanRowAvx2(PackedColor* colors, uint32_t* depths, int32_t first, int32_t last, int32_t z, int32_t step,
                 PackedColor color) {
    walk<Glow>(colors, depths, first, last, z, step, color);
}

template void spanRowAvx2<false>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);
template void spanRowAvx2<true>(PackedColor*, uint32_t*, int32_t, int32_t, int32_t, int32_t, PackedColor);

}  // namespace glyph::detail

#endif
