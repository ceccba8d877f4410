// Cells are compared by the key the terminal was last sent for them; the
// attribute's low byte stands for the cell's colours, since each console
// colour is written as its own terminal colour.
#include "platform/posix/row_changes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glyph::term::row {

// Bit x of changed is set when cell x's key differs from shown[x], or for every cell when
// everyCell; bit x of sameColours is set when cell x's attribute low byte equals its left
// neighbour's. Each shown[x] ends holding the new key.
void findRowChanges(const CHAR_INFO* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours) {
    const int words = maskWordsFor(columns);
    // Both masks are only ORed into below, so they must start clear.
    std::memset(changed, 0, sizeof(uint64_t) * static_cast<size_t>(words));
    std::memset(sameColours, 0, sizeof(uint64_t) * static_cast<size_t>(words));
    int x = 0;
    // No attribute matches this before the first cell.
    uint32_t previousAttribute = 0xFFFFFFFFu;
#if defined(__SSE2__)
    // Each 32-bit lane must hold one whole cell, glyph in its low half and attribute in its high
    // half, for the masks and shifts below.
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
        // Lane i gets the attribute of cell x+i-1: with attributes a0..a3 and the last block's
        // p0..p3, left is p3,a0,a1,a2.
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
            // Bits 0-1 come from cells x and x+1, and bits 2-3 from x+2 and x+3, so bit i stays
            // cell x+i.
            const auto equal = static_cast<uint64_t>(_mm_movemask_pd(_mm_castsi128_pd(lowEqual)) |
                                                     (_mm_movemask_pd(_mm_castsi128_pd(highEqual)) << 2));
            differ = ~equal & 0xF;
        }
        // Stored after the comparison, and even when everyCell, so the next call compares against
        // this frame.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x), lowKeys);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(shown + x + 2), highKeys);
        // x is a multiple of 4, so the shift is at most 60 and the four bits never cross into the
        // next word.
        changed[x >> 6] |= differ << (x & 63);
        sameColours[x >> 6] |= same << (x & 63);
    }
    // The scalar tail's first cell compares with the last vector cell; with fewer than four
    // columns the sentinel stays.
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

}  // namespace glyph::term::row
