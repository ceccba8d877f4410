// The SSE2 cells (every x86-64 processor, and WebAssembly SIMD through
// emscripten's SSE2 headers): half-block cells sixteen columns at a time,
// and 24-bit cells four at a time.
#include "console/picture_cells.h"

#include <cstddef>

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

static_assert(sizeof(CHAR_INFO) == 4, "a cell is stored as one 32-bit word");
static_assert(sizeof(TrueColorCell) == 8, "a true-colour cell is stored as two 32-bit words");

namespace {

// Each pixel's colour levels and flag level become one byte, and the
// attribute follows from counts of the levels, byte by byte.

// Four pixels to four codes, each (code << 6) in its 32-bit lane: bits 0-1
// blue level, 2-3 green, 4-5 red, 6-7 flag level. The levels are the top
// two bits of each channel; one 16-bit shift closes the gap between blue and
// green, red and the flag are already side by side, and the multiply-add
// puts the upper half beside the lower.
inline __m128i codesOfFour(const PackedColor* p) {
    const __m128i x = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi32(0x03C0C0C0));
    const __m128i fields = _mm_and_si128(_mm_or_si128(x, _mm_srli_epi16(x, 6)), _mm_set1_epi32(0x03C003C0));
    return _mm_madd_epi16(fields, _mm_set1_epi32(0x00100001));
}

// Sixteen consecutive pixels to sixteen code bytes, in order.
inline __m128i codesOfSixteen(const PackedColor* p) {
    const __m128i low = _mm_srli_epi16(_mm_packs_epi32(codesOfFour(p), codesOfFour(p + 4)), 6);
    const __m128i high = _mm_srli_epi16(_mm_packs_epi32(codesOfFour(p + 8), codesOfFour(p + 12)), 6);
    return _mm_packus_epi16(low, high);
}

// How many of the bits 0, 2 and 4 of each byte are set, in bits 0-1: the
// multiply by 21 adds the three bits up at bit 4, below which nothing
// carries, and nothing from a byte's product reaches its neighbour's bit 4.
inline __m128i countOfThree(__m128i bits) {
    return _mm_and_si128(_mm_srli_epi16(_mm_mullo_epi16(bits, _mm_set1_epi16(21)), 4), _mm_set1_epi8(3));
}

// The foreground attribute (colour bits and intensity) of sixteen codes.
// A channel is lit when its level is not 0. With n1 and n3 the channels at
// levels 1 and 3, and o and h the counts of channels whose level has its
// low or high bit set, rule A (mean above 2) is n3 > n1, that is 2 n3 > o;
// rule B (mean above 1.5) is n2 + 3 n3 > n1, that is h + 3 n3 > o.
// ruleB holds 0xFF in the bytes that take rule B.
inline __m128i attributeNibbles(__m128i codes, __m128i ruleB) {
    const __m128i lowBits = _mm_set1_epi8(0x15);
    const __m128i low = _mm_and_si128(codes, lowBits);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(codes, 1), lowBits);
    const __m128i threes = countOfThree(_mm_and_si128(low, high));
    const __m128i lows = countOfThree(low);
    const __m128i highs = countOfThree(high);
    const __m128i lhs = _mm_add_epi8(_mm_add_epi8(threes, threes), _mm_and_si128(ruleB, _mm_add_epi8(highs, threes)));
    const __m128i intense = _mm_and_si128(_mm_cmpgt_epi8(lhs, lows), _mm_set1_epi8(8));
    // Lit channels at bits 0, 2 and 4 become blue 1, green 2 and red 4.
    const __m128i lit = _mm_or_si128(low, high);
    const __m128i colour = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(lit, _mm_set1_epi8(1)), _mm_and_si128(_mm_srli_epi16(lit, 1), _mm_set1_epi8(2))),
        _mm_and_si128(_mm_srli_epi16(lit, 2), _mm_set1_epi8(4)));
    return _mm_or_si128(colour, intense);
}

// 0xFF in the bytes whose pixel the flag level of its group forces to white:
// `level` holds each group's level in bits 6-7 of both its bytes, and
// `threshold` the least level (also in bits 6-7) that forces each byte.
inline __m128i forcedWhite(__m128i level, __m128i threshold) {
    return _mm_cmpeq_epi8(_mm_subs_epu8(threshold, level), _mm_setzero_si128());
}

inline __m128i evenOdd(int32_t even, int32_t odd) {
    return _mm_set1_epi16(static_cast<int16_t>((odd << 8) | even));
}

}  // namespace

int32_t pictureCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, bool oddPhase, CHAR_INFO* cells,
                         int32_t cellStride, int32_t firstColumn) {
    constexpr int32_t kColumns = 16;
    const int32_t columns = firstColumn + ((width / 2) * 2 - firstColumn) / kColumns * kColumns;
    // Per phase, the least flag level that forces each pixel of a group, and
    // which pixels take rule B: the phases swap the rules of the diagonals.
    const __m128i upperThreshold = oddPhase ? evenOdd(0xC0, 0xC0) : evenOdd(0x40, 0x80);
    const __m128i lowerThreshold = oddPhase ? evenOdd(0x80, 0x40) : evenOdd(0xC0, 0xC0);
    const __m128i upperRuleB = oddPhase ? evenOdd(0, 0xFF) : evenOdd(0xFF, 0);
    const __m128i lowerRuleB = oddPhase ? evenOdd(0xFF, 0) : evenOdd(0, 0xFF);
    const __m128i halfBlock = _mm_set1_epi16(0xDC);
    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        CHAR_INFO* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t x = firstColumn; x < columns; x += kColumns) {
            __m128i upperCodes = codesOfSixteen(upper + x);
            __m128i lowerCodes = codesOfSixteen(lower + x);
            // The group's level is its upper-left pixel's, copied to the
            // upper-right byte.
            const __m128i flag = _mm_and_si128(upperCodes, _mm_set1_epi16(0x00C0));
            const __m128i level = _mm_or_si128(flag, _mm_slli_epi16(flag, 8));
            upperCodes = _mm_or_si128(upperCodes, forcedWhite(level, upperThreshold));
            lowerCodes = _mm_or_si128(lowerCodes, forcedWhite(level, lowerThreshold));
            const __m128i attributes = _mm_or_si128(attributeNibbles(lowerCodes, lowerRuleB),
                                                    _mm_slli_epi16(attributeNibbles(upperCodes, upperRuleB), 4));
            const __m128i low = _mm_unpacklo_epi8(attributes, _mm_setzero_si128());
            const __m128i high = _mm_unpackhi_epi8(attributes, _mm_setzero_si128());
            // Each cell as one little-endian word: the character (its high
            // byte 0) in the low half, the attribute in the high half.
            auto* dst = reinterpret_cast<__m128i*>(out + x);
            _mm_storeu_si128(dst, _mm_unpacklo_epi16(halfBlock, low));
            _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(halfBlock, low));
            _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(halfBlock, high));
            _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(halfBlock, high));
        }
    }
    return columns;
}

int32_t trueColorCellsSse2(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                           int32_t cellStride) {
    constexpr int32_t kColumns = 4;
    const int32_t columns = (width / 2) * 2 / kColumns * kColumns;
    // Per pixel of a group, the highest flag level that leaves it alone in
    // the odd and in the even phase.
    const __m128i upperSparedOdd = _mm_setr_epi32(2, 2, 2, 2), upperSparedEven = _mm_setr_epi32(0, 1, 0, 1);
    const __m128i lowerSparedOdd = _mm_setr_epi32(1, 0, 1, 0), lowerSparedEven = _mm_setr_epi32(2, 2, 2, 2);
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    // What the eye sees of four pixels: the colour, white where both phases
    // force it, and where one does, the mean of colour and white per channel,
    // (c + 255) / 2, which is 255 - (256 - c) / 2: the complement of the
    // rounding-up mean of the complement and 0.
    auto seen = [&](__m128i pixels4, __m128i level, __m128i sparedOdd, __m128i sparedEven) {
        const __m128i odd = _mm_cmpgt_epi32(level, sparedOdd);
        const __m128i even = _mm_cmpgt_epi32(level, sparedEven);
        const __m128i one = _mm_xor_si128(odd, even);
        const __m128i half = _mm_xor_si128(_mm_avg_epu8(_mm_xor_si128(pixels4, ones), _mm_setzero_si128()), ones);
        const __m128i mixed = _mm_or_si128(_mm_andnot_si128(one, pixels4), _mm_and_si128(one, half));
        return _mm_and_si128(_mm_or_si128(mixed, _mm_and_si128(odd, even)), colourMask);
    };
    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        TrueColorCell* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t x = 0; x < columns; x += kColumns) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
            // Each group's level, from its upper-left pixel, in both its lanes.
            const __m128i level =
                _mm_shuffle_epi32(_mm_and_si128(_mm_srli_epi32(u, 24), _mm_set1_epi32(3)), _MM_SHUFFLE(2, 2, 0, 0));
            const __m128i seenUpper = seen(u, level, upperSparedOdd, upperSparedEven);
            const __m128i seenLower = seen(l, level, lowerSparedOdd, lowerSparedEven);
            auto* dst = reinterpret_cast<__m128i*>(out + x);
            _mm_storeu_si128(dst, _mm_unpacklo_epi32(seenLower, seenUpper));
            _mm_storeu_si128(dst + 1, _mm_unpackhi_epi32(seenLower, seenUpper));
        }
    }
    return columns;
}

}  // namespace glyph::detail

#endif
