/*
 * Picks the widest fill that both the build and the processor support: the AVX2 or SSE2 form when
 * activeLanes names it, otherwise the scalar loop, which also writes the words those forms leave
 * over.
 */
#include "raster/fill_words.h"

#include "simd/lanes.h"

namespace glyph::detail {

void fillWordsScalar(uint32_t* words, size_t count, uint32_t value) {
    for (size_t i = 0; i < count; ++i) words[i] = value;
}

void fillWords(uint32_t* words, size_t count, uint32_t value) {
    const simd::Lanes lanes = simd::activeLanes();
    if constexpr (simd::kBuildHasAvx2) {
        if (lanes == simd::Lanes::Avx2) return fillWordsAvx2(words, count, value);
    }
    if constexpr (simd::kBuildHasSse2) {
        if (lanes == simd::Lanes::Sse2) return fillWordsSse2(words, count, value);
    }
    // Also reached when the active lanes name a width this build was compiled without.
    fillWordsScalar(words, count, value);
}

}  // namespace glyph::detail
