// Cells are compared by the key the terminal was last sent for them; the
// attribute's low byte stands for the cell's colours, since each console
// colour is written as its own terminal colour.
#include "platform/vt/row_changes.h"

#include <cstring>

#if defined(__SSE2__) && !defined(GLYPH_SCALAR_KERNELS)
#include <emmintrin.h>
#endif

namespace glyph::term::row {

namespace {

// The cells below set their bits by OR.
void clearMasks(int columns, uint64_t* changed, uint64_t* sameColours) {
    const auto bytes = sizeof(uint64_t) * static_cast<size_t>(maskWordsFor(columns));
    std::memset(changed, 0, bytes);
    std::memset(sameColours, 0, bytes);
}

}  // namespace

void findRowChanges(const CHAR_INFO* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours) {
    clearMasks(columns, changed, sameColours);
    int x = 0;
    // No attribute matches this before the first cell.
    uint32_t previousAttribute = 0xFFFFFFFFu;
#if defined(__SSE2__) && !defined(GLYPH_SCALAR_KERNELS)
    static_assert(sizeof(CHAR_INFO) == 4);
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i secondByte = _mm_set1_epi32(0xFF00);
    const __m128i zero = _mm_setzero_si128();
    __m128i previousAttributes = _mm_set1_epi32(-1);
    for (; x + 4 <= columns; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
        // Glyph byte | attribute low byte << 8, as shownKeyOf.
        const __m128i keys =
            _mm_or_si128(_mm_and_si128(four, lowByte), _mm_and_si128(_mm_srli_epi32(four, 8), secondByte));
        const __m128i attributes = _mm_and_si128(_mm_srli_epi32(four, 16), lowByte);
        const __m128i left = _mm_or_si128(_mm_slli_si128(attributes, 4), _mm_srli_si128(previousAttributes, 12));
        previousAttributes = attributes;
        const auto same = static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(attributes, left))));
        const __m128i lowKeys = _mm_unpacklo_epi32(keys, zero);
        const __m128i highKeys = _mm_unpackhi_epi32(keys, zero);
        uint64_t differ = 0xF;
        if (!everyCell) {
            // 64-bit equality from 32-bit: both halves equal.
            __m128i lowEqual = _mm_cmpeq_epi32(lowKeys, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x)));
            __m128i highEqual =
                _mm_cmpeq_epi32(highKeys, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x + 2)));
            lowEqual = _mm_and_si128(lowEqual, _mm_shuffle_epi32(lowEqual, 0xB1));
            highEqual = _mm_and_si128(highEqual, _mm_shuffle_epi32(highEqual, 0xB1));
            const auto equal = static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(lowEqual)) |
                                                     (_mm_movemask_pd(_mm_castsi128_pd(highEqual)) << 2));
            differ = ~equal & 0xF;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x), lowKeys);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x + 2), highKeys);
        changed[x >> 6] |= differ << (x & 63);
        sameColours[x >> 6] |= same << (x & 63);
    }
    if (x > 0) previousAttribute = cells[x - 1].Attributes & 0xFFu;
#endif
    for (; x < columns; ++x) {
        const uint64_t key = shownKeyOf(cells[x]);
        const uint32_t attribute = cells[x].Attributes & 0xFFu;
        const bool differ = everyCell || shown[x] != key;
        shown[x] = key;
        changed[x >> 6] |= static_cast<uint64_t>(differ) << (x & 63);
        sameColours[x >> 6] |= static_cast<uint64_t>(attribute == previousAttribute) << (x & 63);
        previousAttribute = attribute;
    }
}

// A true-colour cell's key holds both its colours, so equal keys are also
// equal colours.
void findRowChanges(const TrueColorCell* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours) {
    clearMasks(columns, changed, sameColours);
    int x = 0;
    // No key is zero: none matches this before the first cell.
    uint64_t previousKey = 0;
#if defined(__SSE2__) && !defined(GLYPH_SCALAR_KERNELS)
    static_assert(sizeof(TrueColorCell) == 8);
    const __m128i colourBits = _mm_set1_epi32(0xFFFFFF);
    const __m128i lowHalf = _mm_set_epi32(0, -1, 0, -1);
    const __m128i mark = _mm_set1_epi64x(int64_t{1} << 48);
    __m128i previousKeys = _mm_setzero_si128();
    for (; x + 2 <= columns; x += 2) {
        // Each 64-bit lane holds one cell, lower colour in its low half.
        const __m128i two = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x)), colourBits);
        const __m128i keys = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi64(_mm_and_si128(two, lowHalf), 24), _mm_srli_epi64(two, 32)), mark);
        const __m128i left = _mm_or_si128(_mm_slli_si128(keys, 8), _mm_srli_si128(previousKeys, 8));
        previousKeys = keys;
        __m128i sameAsLeft = _mm_cmpeq_epi32(keys, left);
        sameAsLeft = _mm_and_si128(sameAsLeft, _mm_shuffle_epi32(sameAsLeft, 0xB1));
        const auto same = static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(sameAsLeft)));
        uint64_t differ = 0x3;
        if (!everyCell) {
            __m128i equal = _mm_cmpeq_epi32(keys, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x)));
            equal = _mm_and_si128(equal, _mm_shuffle_epi32(equal, 0xB1));
            differ = ~static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(equal))) & 0x3;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x), keys);
        changed[x >> 6] |= differ << (x & 63);
        sameColours[x >> 6] |= same << (x & 63);
    }
    if (x > 0) previousKey = shownKeyOf(cells[x - 1]);
#endif
    for (; x < columns; ++x) {
        const uint64_t key = shownKeyOf(cells[x]);
        const bool differ = everyCell || shown[x] != key;
        shown[x] = key;
        changed[x >> 6] |= static_cast<uint64_t>(differ) << (x & 63);
        sameColours[x >> 6] |= static_cast<uint64_t>(key == previousKey) << (x & 63);
        previousKey = key;
    }
}

}  // namespace glyph::term::row
