// Only this file's function carries the AVX2 target; it runs only when the
// processor reports AVX2.
#include "raster/fill_words.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_AVX2
#include <immintrin.h>

namespace glyph::detail {

__attribute__((target("avx2"))) void fillWordsAvx2(uint32_t* words, size_t count, uint32_t value) {
    const __m256i lanes = _mm256_set1_epi32(static_cast<int32_t>(value));
    size_t i = 0;
    for (; count - i >= 8; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(words + i), lanes);
    fillWordsScalar(words + i, count - i, value);
}

}  // namespace glyph::detail

#endif
