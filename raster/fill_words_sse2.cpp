/*
 * Fills words with unaligned sixteen-byte stores of the value repeated in four lanes; the scalar
 * loop writes the zero to three words left over.
 */
#include "raster/fill_words.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

void fillWordsSse2(uint32_t* words, size_t count, uint32_t value) {
    const __m128i lanes = _mm_set1_epi32(static_cast<int32_t>(value));
    size_t i = 0;
    for (; count - i >= 4; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), lanes);
    fillWordsScalar(words + i, count - i, value);
}

}  // namespace glyph::detail

#endif
