// Half-block cells thirty-two columns at a time with AVX2, the same
// arithmetic as the SSE2 builder on twice the lanes. Only this file's
// functions carry the AVX2 target; they run only when the processor reports
// AVX2.
#include "console/picture_cells_lanes.h"

#include <cstddef>

#if GLYPH_SPAN_AVX2
#include <immintrin.h>
#endif

namespace glyph::detail {

#if GLYPH_SPAN_AVX2

namespace {

// Eight pixels to eight codes, each (code << 6) in its 32-bit lane: bits 0-1
// blue level, 2-3 green, 4-5 red, 6-7 flag level. The levels are the top
// two bits of each channel; one 16-bit shift closes the gap between blue and
// green, red and the flag are already side by side, and the multiply-add
// puts the upper half beside the lower.
__attribute__((target("avx2"))) inline __m256i codesOfEight(const PackedColor* p) {
    const __m256i x = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi32(0x03C0C0C0));
    const __m256i fields = _mm256_and_si256(_mm256_or_si256(x, _mm256_srli_epi16(x, 6)), _mm256_set1_epi32(0x03C003C0));
    return _mm256_madd_epi16(fields, _mm256_set1_epi32(0x00100001));
}

// Thirty-two consecutive pixels to thirty-two code bytes. The packs work
// within each 128-bit half, so the bytes come in runs of four pixels out of
// order (0-3, 8-11, 16-19, 24-27, then 4-7, ...); the unpacking of the
// cells at the end undoes exactly that order, and every run starts on an
// even column, so groups stay together.
__attribute__((target("avx2"))) inline __m256i codesOfThirtyTwo(const PackedColor* p) {
    const __m256i low = _mm256_srli_epi16(_mm256_packs_epi32(codesOfEight(p), codesOfEight(p + 8)), 6);
    const __m256i high = _mm256_srli_epi16(_mm256_packs_epi32(codesOfEight(p + 16), codesOfEight(p + 24)), 6);
    return _mm256_packus_epi16(low, high);
}

// How many of the bits 0, 2 and 4 of each byte are set, in bits 0-1: the
// multiply by 21 adds the three bits up at bit 4, below which nothing
// carries, and nothing from a byte's product reaches its neighbour's bit 4.
__attribute__((target("avx2"))) inline __m256i countOfThree(__m256i bits) {
    return _mm256_and_si256(_mm256_srli_epi16(_mm256_mullo_epi16(bits, _mm256_set1_epi16(21)), 4), _mm256_set1_epi8(3));
}

// The foreground attribute (colour bits and intensity) of thirty-two codes.
// A channel is lit when its level is not 0. With n1 and n3 the channels at
// levels 1 and 3, and o and h the counts of channels whose level has its
// low or high bit set, rule A (mean above 2) is n3 > n1, that is 2 n3 > o;
// rule B (mean above 1.5) is n2 + 3 n3 > n1, that is h + 3 n3 > o.
// ruleB holds 0xFF in the bytes that take rule B.
__attribute__((target("avx2"))) inline __m256i attributeNibbles(__m256i codes, __m256i ruleB) {
    const __m256i lowBits = _mm256_set1_epi8(0x15);
    const __m256i low = _mm256_and_si256(codes, lowBits);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(codes, 1), lowBits);
    const __m256i threes = countOfThree(_mm256_and_si256(low, high));
    const __m256i lows = countOfThree(low);
    const __m256i highs = countOfThree(high);
    const __m256i lhs = _mm256_add_epi8(_mm256_add_epi8(threes, threes), _mm256_and_si256(ruleB, _mm256_add_epi8(highs, threes)));
    const __m256i intense = _mm256_and_si256(_mm256_cmpgt_epi8(lhs, lows), _mm256_set1_epi8(8));
    // Lit channels at bits 0, 2 and 4 become blue 1, green 2 and red 4.
    const __m256i lit = _mm256_or_si256(low, high);
    const __m256i colour = _mm256_or_si256(
        _mm256_or_si256(_mm256_and_si256(lit, _mm256_set1_epi8(1)), _mm256_and_si256(_mm256_srli_epi16(lit, 1), _mm256_set1_epi8(2))),
        _mm256_and_si256(_mm256_srli_epi16(lit, 2), _mm256_set1_epi8(4)));
    return _mm256_or_si256(colour, intense);
}

// 0xFF in the bytes whose pixel the flag level of its group forces to white:
// `level` holds each group's level in bits 6-7 of both its bytes, and
// `threshold` the least level (also in bits 6-7) that forces each byte.
__attribute__((target("avx2"))) inline __m256i forcedWhite(__m256i level, __m256i threshold) {
    return _mm256_cmpeq_epi8(_mm256_subs_epu8(threshold, level), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) inline __m256i evenOdd(int32_t even, int32_t odd) {
    return _mm256_set1_epi16(static_cast<int16_t>((odd << 8) | even));
}

}  // namespace

__attribute__((target("avx2"))) int32_t pictureCellsAvx2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride) {
    constexpr int32_t kColumns = 32;
    const int32_t columns = (width / 2) * 2 / kColumns * kColumns;
    // Per phase, the least flag level that forces each pixel of a group, and
    // which pixels take rule B: the phases swap the rules of the diagonals.
    const __m256i upperThreshold = oddPhase ? evenOdd(0xC0, 0xC0) : evenOdd(0x40, 0x80);
    const __m256i lowerThreshold = oddPhase ? evenOdd(0x80, 0x40) : evenOdd(0xC0, 0xC0);
    const __m256i upperRuleB = oddPhase ? evenOdd(0, 0xFF) : evenOdd(0xFF, 0);
    const __m256i lowerRuleB = oddPhase ? evenOdd(0xFF, 0) : evenOdd(0, 0xFF);
    const __m256i halfBlock = _mm256_set1_epi16(0xDC);
    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        CHAR_INFO* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t x = 0; x < columns; x += kColumns) {
            __m256i upperCodes = codesOfThirtyTwo(upper + x);
            __m256i lowerCodes = codesOfThirtyTwo(lower + x);
            // The group's level is its upper-left pixel's, copied to the
            // upper-right byte.
            const __m256i flag = _mm256_and_si256(upperCodes, _mm256_set1_epi16(0x00C0));
            const __m256i level = _mm256_or_si256(flag, _mm256_slli_epi16(flag, 8));
            upperCodes = _mm256_or_si256(upperCodes, forcedWhite(level, upperThreshold));
            lowerCodes = _mm256_or_si256(lowerCodes, forcedWhite(level, lowerThreshold));
            const __m256i attributes = _mm256_or_si256(attributeNibbles(lowerCodes, lowerRuleB),
                                                    _mm256_slli_epi16(attributeNibbles(upperCodes, upperRuleB), 4));
            const __m256i low = _mm256_unpacklo_epi8(attributes, _mm256_setzero_si256());
            const __m256i high = _mm256_unpackhi_epi8(attributes, _mm256_setzero_si256());
            // Each cell as one little-endian word: the character (its high
            // byte 0) in the low half, the attribute in the high half.
            auto* dst = reinterpret_cast<__m256i*>(out + x);
            _mm256_storeu_si256(dst, _mm256_unpacklo_epi16(halfBlock, low));
            _mm256_storeu_si256(dst + 1, _mm256_unpackhi_epi16(halfBlock, low));
            _mm256_storeu_si256(dst + 2, _mm256_unpacklo_epi16(halfBlock, high));
            _mm256_storeu_si256(dst + 3, _mm256_unpackhi_epi16(halfBlock, high));
        }
    }
    return columns;
}

#else

int32_t pictureCellsAvx2(const PackedColor*, int32_t, int32_t, bool, CHAR_INFO*, int32_t) { return 0; }

#endif

}  // namespace glyph::detail
