// The box filter's row kernels eight columns or output pixels at a time
// with AVX2. Only this file's functions carry the AVX2 target; they run only
// when the processor reports AVX2.
#include "raster/box_rows.h"

#include "simd/simd_config.h"

#if GLYPH_SIMD_AVX2
#include <immintrin.h>

namespace glyph::detail {

namespace {

// The samples at `index` (0 to 15) of the sixteen columns held in low and
// high; `fromHigh` is set in the lanes whose index is 8 or more.
__attribute__((target("avx2"))) inline __m256i pick(__m256i low, __m256i high, __m256i index, __m256i fromHigh) {
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, index), _mm256_permutevar8x32_epi32(high, index),
                              fromHigh);
}

}  // namespace

__attribute__((target("avx2"))) void halfBoxRowAvx2(const PackedColor* top, const PackedColor* bottom,
                                                    const int32_t* lefts, const int32_t* seconds, int32_t width,
                                                    int32_t sourceWidth, uint64_t* sums, PackedColor* out) {
    const __m256i blueRedMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
    const __m256i flagMask = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i seven = _mm256_set1_epi32(7);
    int32_t x = 0;
    // Eight boxes of at most two columns span at most sixteen columns from
    // the first box's left edge; blocks whose sixteen would pass the row's
    // end, and the last one to seven boxes, take the scalar reference.
    for (; width - x >= 8 && lefts[x] + 16 <= sourceWidth; x += 8) {
        const int32_t start = lefts[x];
        const __m256i base = _mm256_set1_epi32(start);
        const __m256i first = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lefts + x)), base);
        const __m256i second =
            _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(seconds + x)), base);
        const __m256i firstHigh = _mm256_cmpgt_epi32(first, seven);
        const __m256i secondHigh = _mm256_cmpgt_epi32(second, seven);
        const auto* t = reinterpret_cast<const __m256i*>(top + start);
        const auto* b = reinterpret_cast<const __m256i*>(bottom + start);
        const __m256i t0 = _mm256_loadu_si256(t), t1 = _mm256_loadu_si256(t + 1);
        const __m256i b0 = _mm256_loadu_si256(b), b1 = _mm256_loadu_si256(b + 1);
        const __m256i topFirst = pick(t0, t1, first, firstHigh);
        const __m256i topSecond = pick(t0, t1, second, secondHigh);
        const __m256i bottomFirst = pick(b0, b1, first, firstHigh);
        const __m256i bottomSecond = pick(b0, b1, second, secondHigh);
        const __m256i blueRed = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_and_si256(topFirst, blueRedMask), _mm256_and_si256(topSecond, blueRedMask)),
            _mm256_add_epi32(_mm256_and_si256(bottomFirst, blueRedMask), _mm256_and_si256(bottomSecond, blueRedMask)));
        const __m256i green = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_and_si256(topFirst, greenMask), _mm256_and_si256(topSecond, greenMask)),
            _mm256_add_epi32(_mm256_and_si256(bottomFirst, greenMask), _mm256_and_si256(bottomSecond, greenMask)));
        const __m256i pixel = _mm256_or_si256(
            _mm256_and_si256(topFirst, flagMask),
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(blueRed, 2), blueRedMask),
                            _mm256_and_si256(_mm256_srli_epi32(green, 2), greenMask)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixel);
    }
    halfBoxRowScalar(top, bottom, lefts + x, seconds + x, width - x, sourceWidth, sums, out + x);
}

__attribute__((target("avx2"))) void addRowToColumnSumsAvx2(const PackedColor* row, int32_t count,
                                                            uint32_t* blueRed, uint32_t* green, bool first) {
    int32_t col = 0;
    const __m256i blueRedMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i greenMask = _mm256_set1_epi32(0x0000FF00);
    for (; count - col >= 8; col += 8) {
        const __m256i samples = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + col));
        __m256i br = _mm256_and_si256(samples, blueRedMask);
        __m256i g = _mm256_and_si256(samples, greenMask);
        if (!first) {
            br = _mm256_add_epi32(br, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blueRed + col)));
            g = _mm256_add_epi32(g, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(green + col)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(blueRed + col), br);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(green + col), g);
    }
    addRowToColumnSumsScalar(row + col, count - col, blueRed + col, green + col, first);
}

}  // namespace glyph::detail

#endif
