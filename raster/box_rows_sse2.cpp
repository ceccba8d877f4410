// The box filter's row kernels four columns at a time with SSE2. The boxes
// of a half-size row come from per-column sums of the two rows: each box
// then adds two of them.
#include "raster/box_rows.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_SSE2
#include <emmintrin.h>

namespace glyph::detail {

namespace {

// Per column, the sums of one sample of each of two rows: blue and red in
// the low word; green in the high one (two samples of 255 leave room), with
// the flag byte of the upper sample above it.
void addRowPair(const PackedColor* top, const PackedColor* bottom, int32_t count, uint64_t* sums) {
    int32_t col = 0;
    const __m128i blueRedMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    const __m128i flagMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; count - col >= 4; col += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + col));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + col));
        const __m128i blueRed = _mm_add_epi32(_mm_and_si128(t, blueRedMask), _mm_and_si128(b, blueRedMask));
        const __m128i green = _mm_or_si128(_mm_add_epi32(_mm_and_si128(t, greenMask), _mm_and_si128(b, greenMask)),
                                           _mm_and_si128(t, flagMask));
        auto* out = reinterpret_cast<__m128i*>(sums + col);
        _mm_storeu_si128(out, _mm_unpacklo_epi32(blueRed, green));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(blueRed, green));
    }
    for (; col < count; ++col) {
        const uint64_t blueRed = (top[col] & 0x00FF00FFu) + (bottom[col] & 0x00FF00FFu);
        const uint64_t green = ((top[col] & 0x0000FF00u) + (bottom[col] & 0x0000FF00u)) | (top[col] & 0xFF000000u);
        sums[col] = blueRed | green << 32;
    }
}

// One output pixel from the column sums of its box's first and second
// columns: the flags add up above green and never reach it.
inline PackedColor boxFromSums(uint64_t first, uint64_t second) {
    const uint64_t sum = first + second;
    return (static_cast<uint32_t>(first >> 32) & 0xFF000000u) | ((static_cast<uint32_t>(sum) >> 2) & 0x00FF00FFu) |
           ((static_cast<uint32_t>(sum >> 32) >> 2) & 0x0000FF00u);
}

// A row of output pixels from the column sums, four at a time: each pixel's
// two sums are gathered into two registers, added lane by lane, and the
// blue-red and green-flag words sorted apart.
void boxesFromSums(const uint64_t* sums, const int32_t* lefts, const int32_t* seconds, int32_t width,
                   PackedColor* out) {
    int32_t x = 0;
    const __m128i blueRedMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    const __m128i flagMask = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    auto pair = [sums](int32_t a, int32_t b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + b)));
    };
    auto words = [](__m128i low, __m128i high, int word) {
        const __m128 l = _mm_castsi128_ps(low), h = _mm_castsi128_ps(high);
        return _mm_castps_si128(word == 0 ? _mm_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0))
                                          : _mm_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1)));
    };
    for (; width - x >= 4; x += 4) {
        const __m128i first01 = pair(lefts[x], lefts[x + 1]), first23 = pair(lefts[x + 2], lefts[x + 3]);
        const __m128i sum01 = _mm_add_epi32(first01, pair(seconds[x], seconds[x + 1]));
        const __m128i sum23 = _mm_add_epi32(first23, pair(seconds[x + 2], seconds[x + 3]));
        const __m128i blueRed = _mm_and_si128(_mm_srli_epi32(words(sum01, sum23, 0), 2), blueRedMask);
        const __m128i green = _mm_and_si128(_mm_srli_epi32(words(sum01, sum23, 1), 2), greenMask);
        const __m128i flag = _mm_and_si128(words(first01, first23, 1), flagMask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(flag, _mm_or_si128(blueRed, green)));
    }
    for (; x < width; ++x) out[x] = boxFromSums(sums[lefts[x]], sums[seconds[x]]);
}

}  // namespace

void addRowToColumnSumsSse2(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first) {
    int32_t col = 0;
    const __m128i blueRedMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    for (; count - col >= 4; col += 4) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + col));
        __m128i br = _mm_and_si128(samples, blueRedMask);
        __m128i g = _mm_and_si128(samples, greenMask);
        if (!first) {
            br = _mm_add_epi32(br, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blueRed + col)));
            g = _mm_add_epi32(g, _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + col)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blueRed + col), br);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(green + col), g);
    }
    addRowToColumnSumsScalar(row + col, count - col, blueRed + col, green + col, first);
}

void halfBoxRowSse2(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                    int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out) {
    addRowPair(top, bottom, sourceWidth, sums);
    boxesFromSums(sums, lefts, seconds, width, out);
}

}  // namespace glyph::detail

#endif
