// Half-block cells thirty-two columns at a time with AVX2. Only this file's
// functions carry the AVX2 target; they run only when the processor reports
// AVX2.
#include "console/picture_cells.h"

#include <cstddef>

#include "simd/simd_config.h"

#if GLYPH_SIMD_AVX2
#include <immintrin.h>

namespace glyph::detail {

namespace {

// Byte shuffles sort each run of four pixels into its blue, green, red and
// flag bytes, so every channel of thirty-two pixels sits in one register;
// small tables looked up by shuffle then give each channel's share of the
// attribute.
struct Channels {
    __m256i blue, green, red, flag;
};

// Thirty-two consecutive pixels as four registers of one channel each. The
// shuffles and unpacks work within each 128-bit half, so the pixels come in
// runs of four out of order (0-3, 8-11, 16-19, 24-27, then 4-7, 12-15, ...);
// the unpacking of the cells at the end undoes exactly that order, and
// every run starts on an even column, so groups stay together.
__attribute__((target("avx2"))) inline Channels channelsOf(const PackedColor* p) {
    const __m256i byChannel =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14,
                         3, 7, 11, 15);
    const auto* v = reinterpret_cast<const __m256i*>(p);
    const __m256i s0 = _mm256_shuffle_epi8(_mm256_loadu_si256(v), byChannel);
    const __m256i s1 = _mm256_shuffle_epi8(_mm256_loadu_si256(v + 1), byChannel);
    const __m256i s2 = _mm256_shuffle_epi8(_mm256_loadu_si256(v + 2), byChannel);
    const __m256i s3 = _mm256_shuffle_epi8(_mm256_loadu_si256(v + 3), byChannel);
    const __m256i blueGreen01 = _mm256_unpacklo_epi32(s0, s1), redFlag01 = _mm256_unpackhi_epi32(s0, s1);
    const __m256i blueGreen23 = _mm256_unpacklo_epi32(s2, s3), redFlag23 = _mm256_unpackhi_epi32(s2, s3);
    return {_mm256_unpacklo_epi64(blueGreen01, blueGreen23), _mm256_unpackhi_epi64(blueGreen01, blueGreen23),
            _mm256_unpacklo_epi64(redFlag01, redFlag23), _mm256_unpackhi_epi64(redFlag01, redFlag23)};
}

// One channel's share, looked up by its level (the byte's top two bits) and
// the rule of each byte (`ruleB` holds 4 where rule B applies): the
// channel's colour bit, plus 16 times its weight in the intensity sum.
// Rule A (mean level above 2) weighs levels 0-3 as 1, 0, 1, 2 and rule B
// (above 1.5) as 1, 0, 2, 4; either lights the intensity bit when the
// three weights add up to 4 or more.
__attribute__((target("avx2"))) inline __m256i share(__m256i channel, __m256i ruleB, int8_t bit) {
    const int8_t a0 = 16, a1 = 0, a2 = 16, a3 = 32, b0 = 16, b1 = 0, b2 = 32, b3 = 64;
    const __m256i table = _mm256_setr_epi8(a0, static_cast<int8_t>(a1 + bit), static_cast<int8_t>(a2 + bit),
                                           static_cast<int8_t>(a3 + bit), b0, static_cast<int8_t>(b1 + bit),
                                           static_cast<int8_t>(b2 + bit), static_cast<int8_t>(b3 + bit), 0, 0, 0, 0, 0,
                                           0, 0, 0, a0, static_cast<int8_t>(a1 + bit), static_cast<int8_t>(a2 + bit),
                                           static_cast<int8_t>(a3 + bit), b0, static_cast<int8_t>(b1 + bit),
                                           static_cast<int8_t>(b2 + bit), static_cast<int8_t>(b3 + bit), 0, 0, 0, 0, 0,
                                           0, 0, 0);
    const __m256i level = _mm256_and_si256(_mm256_srli_epi16(channel, 6), _mm256_set1_epi8(3));
    return _mm256_shuffle_epi8(table, _mm256_or_si256(level, ruleB));
}

// The foreground attribute of thirty-two pixels: the colour bits are the
// low three bits of the summed shares, and the weights sum to 4 or more
// exactly when the sum reaches 64, which the saturating add detects.
// Pixels in `white` are forced to white, which is 0x0F under either rule.
__attribute__((target("avx2"))) inline __m256i attributeNibbles(const Channels& c, __m256i ruleB, __m256i white) {
    const __m256i sum = _mm256_add_epi8(_mm256_add_epi8(share(c.blue, ruleB, 1), share(c.green, ruleB, 2)),
                                        share(c.red, ruleB, 4));
    const __m256i intense =
        _mm256_cmpeq_epi8(_mm256_adds_epu8(sum, _mm256_set1_epi8(static_cast<int8_t>(0xC0))), _mm256_set1_epi8(-1));
    const __m256i nibble =
        _mm256_or_si256(_mm256_and_si256(sum, _mm256_set1_epi8(7)), _mm256_and_si256(intense, _mm256_set1_epi8(8)));
    return _mm256_or_si256(nibble, _mm256_and_si256(white, _mm256_set1_epi8(0x0F)));
}

__attribute__((target("avx2"))) inline __m256i evenOdd(int32_t even, int32_t odd) {
    return _mm256_set1_epi16(static_cast<int16_t>((odd << 8) | even));
}

}  // namespace

__attribute__((target("avx2"))) int32_t pictureCellsAvx2(const PackedColor* pixels, int32_t width, int32_t height,
                                                         bool oddPhase, CHAR_INFO* cells, int32_t cellStride,
                                                         int32_t firstColumn) {
    constexpr int32_t kColumns = 32;
    const int32_t columns = firstColumn + ((width / 2) * 2 - firstColumn) / kColumns * kColumns;
    // Per phase, the highest flag level that leaves each pixel of a group
    // alone, and which pixels take rule B: the phases swap the rules of the
    // diagonals.
    const __m256i upperSpared = oddPhase ? evenOdd(2, 2) : evenOdd(0, 1);
    const __m256i lowerSpared = oddPhase ? evenOdd(1, 0) : evenOdd(2, 2);
    const __m256i upperRuleB = oddPhase ? evenOdd(0, 4) : evenOdd(4, 0);
    const __m256i lowerRuleB = oddPhase ? evenOdd(4, 0) : evenOdd(0, 4);
    const __m256i halfBlock = _mm256_set1_epi16(0xDC);
    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        CHAR_INFO* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t x = firstColumn; x < columns; x += kColumns) {
            const Channels upperChannels = channelsOf(upper + x);
            const Channels lowerChannels = channelsOf(lower + x);
            // The group's level is its upper-left pixel's, copied to the
            // upper-right byte.
            const __m256i flag = _mm256_and_si256(upperChannels.flag, _mm256_set1_epi16(3));
            const __m256i level = _mm256_or_si256(flag, _mm256_slli_epi16(flag, 8));
            const __m256i attributes = _mm256_or_si256(
                attributeNibbles(lowerChannels, lowerRuleB, _mm256_cmpgt_epi8(level, lowerSpared)),
                _mm256_slli_epi16(attributeNibbles(upperChannels, upperRuleB, _mm256_cmpgt_epi8(level, upperSpared)),
                                  4));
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

}  // namespace glyph::detail

#endif
