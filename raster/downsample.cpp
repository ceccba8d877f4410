// Box filter from the supersampled colour buffer to the 80 x 100 frame. The
// channels are summed in place under their masks; the flag byte is not
// averaged but taken from each block's top-left sample.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "raster/downsample.h"
#include "raster/downsample_lanes.h"
#include "raster/span_row.h"

namespace glyph {

PackedColor averageBlock(const RasterTarget& target, int32_t x, int32_t y) {
    const int32_t f = target.supersample;
    const int32_t width = target.width;
    const PackedColor* block = target.colorBuffer() + static_cast<ptrdiff_t>(f) * y * width + f * x;
    uint32_t blue = 0, green = 0, red = 0;
    for (int32_t row = 0; row < f; ++row) {
        const PackedColor* sample = block + static_cast<ptrdiff_t>(row) * width;
        for (int32_t col = 0; col < f; ++col) {
            blue += sample[col] & 0x000000FFu;
            green += sample[col] & 0x0000FF00u;
            red += sample[col] & 0x00FF0000u;
        }
    }
    const uint32_t n = static_cast<uint32_t>(f * f);
    return (block[0] & 0xFF000000u) | ((red / n) & 0x00FF0000u) | ((green / n) & 0x0000FF00u) |
           ((blue / n) & 0x000000FFu);
}

namespace {

// The player's factor, on the frame's hot path: blue and red are summed
// together in one word (the blue sum stays below 0x1000, so it never carries
// into the red half), the four rows of a block band are first added column by
// column (a fixed-length loop the compiler vectorises), and the division by
// 16 is known at compile time. Bit for bit the same as averageBlock.
void downsampleBy4(const PackedColor* colors, PackedColor* frame) {
    constexpr int32_t kWidth = 4 * kFrameWidth;
    for (int32_t y = 0; y < kFrameHeight; ++y) {
        const PackedColor* row0 = colors + static_cast<ptrdiff_t>(4) * y * kWidth;
        const PackedColor* row1 = row0 + kWidth;
        const PackedColor* row2 = row1 + kWidth;
        const PackedColor* row3 = row2 + kWidth;
        uint32_t blueRed[kWidth], green[kWidth];
        for (int32_t col = 0; col < kWidth; ++col) {
            blueRed[col] = (row0[col] & 0x00FF00FFu) + (row1[col] & 0x00FF00FFu) + (row2[col] & 0x00FF00FFu) +
                           (row3[col] & 0x00FF00FFu);
            green[col] = (row0[col] & 0x0000FF00u) + (row1[col] & 0x0000FF00u) + (row2[col] & 0x0000FF00u) +
                         (row3[col] & 0x0000FF00u);
        }
        PackedColor* out = frame + kFrameWidth * y;
        for (int32_t x = 0; x < kFrameWidth; ++x) {
            const int32_t c = 4 * x;
            const uint32_t br = blueRed[c] + blueRed[c + 1] + blueRed[c + 2] + blueRed[c + 3];
            const uint32_t g = green[c] + green[c + 1] + green[c + 2] + green[c + 3];
            const uint32_t red = br & 0xFFFF0000u, blue = br & 0x0000FFFFu;
            out[x] = (row0[c] & 0xFF000000u) | ((red / 16) & 0x00FF0000u) | ((g / 16) & 0x0000FF00u) |
                     ((blue / 16) & 0x000000FFu);
        }
    }
}

}  // namespace

void downsample(RasterTarget& target) {
    if (target.supersample == 1) {
        std::copy_n(target.colorBuffer(), kFramePixels, target.frame);
        return;
    }
    if (target.supersample == 4 && target.width == 4 * kFrameWidth) {
        downsampleBy4(target.colorBuffer(), target.frame);
        return;
    }
    for (int32_t y = 0; y < kFrameHeight; ++y)
        for (int32_t x = 0; x < kFrameWidth; ++x) target.frame[kFrameWidth * y + x] = averageBlock(target, x, y);
}

namespace {

// Boxes of up to this many samples take the packed sums: blue and red share
// a word (the blue sum stays below 0x10000), and each quotient comes from a
// reciprocal, exact for sums below 2^16 and divisors up to 256.
constexpr int32_t kPackedMaxSamples = 256;

struct Reciprocals {
    uint64_t of[kPackedMaxSamples + 1] = {};
    constexpr Reciprocals() {
        for (uint64_t n = 1; n <= kPackedMaxSamples; ++n) of[n] = ((uint64_t{1} << 32) + n - 1) / n;
    }
};
constexpr Reciprocals kReciprocals;

inline uint32_t divideSmall(uint32_t sum, int32_t n) {
    return static_cast<uint32_t>((sum * kReciprocals.of[n]) >> 32);
}

// Column by column, one source row's channels into the box's running sums:
// blue and red under one mask, green under another. `first` starts them.
void addRowToColumnSums(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first) {
    int32_t col = 0;
#if GLYPH_SPAN_SSE2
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
#endif
    for (; col < count; ++col) {
        blueRed[col] = (first ? 0u : blueRed[col]) + (row[col] & 0x00FF00FFu);
        green[col] = (first ? 0u : green[col]) + (row[col] & 0x0000FF00u);
    }
}

int32_t edgeOf(int32_t index, int32_t source, int32_t count) {
    return static_cast<int32_t>(static_cast<int64_t>(index) * source / count);
}

// Per column, the sums of one sample of each of two rows: blue and red in
// the low word; green in the high one (two samples of 255 leave room), with
// the flag byte of the upper sample above it.
void addRowPair(const PackedColor* top, const PackedColor* bottom, int32_t count, uint64_t* sums) {
    int32_t col = 0;
#if GLYPH_SPAN_SSE2
    if (detail::spanLanes != detail::SpanLanes::Scalar) {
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
    }
#endif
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

// A row of output pixels from the column sums, four at a time with SSE2:
// each pixel's two sums are gathered into two registers, added lane by lane,
// and the blue-red and green-flag words sorted apart.
void boxesFromSums(const uint64_t* sums, const int32_t* lefts, const int32_t* seconds, int32_t width,
                   PackedColor* out) {
    int32_t x = 0;
#if GLYPH_SPAN_SSE2
    if (detail::spanLanes != detail::SpanLanes::Scalar) {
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
    }
#endif
    for (; x < width; ++x) out[x] = boxFromSums(sums[lefts[x]], sums[seconds[x]]);
}

// Boxes of one or two columns and rows read as four samples each: a
// one-column box counts its column twice and a one-row box its row, so
// every sum divides by four (a shift) and gives the same means. The AVX2
// rows take what they can; otherwise the two rows are added column by
// column first and each box adds two of those sums.
void halfOrLargerRows(const RasterTarget& target, int32_t width, int32_t height, const std::vector<int32_t>& lefts,
                      const std::vector<int32_t>& rights, PackedColor* out) {
    const int32_t sourceWidth = target.width;
    std::vector<int32_t> seconds(static_cast<size_t>(width));
    for (size_t x = 0; x < seconds.size(); ++x) seconds[x] = rights[x] - lefts[x] == 2 ? lefts[x] + 1 : lefts[x];
    const bool avx2 = detail::spanLanes == detail::SpanLanes::Avx2;
    std::vector<uint64_t> columnSums(avx2 ? 0 : static_cast<size_t>(sourceWidth));
    for (int32_t y = 0; y < height; ++y) {
        const int32_t top = edgeOf(y, target.height, height);
        const int32_t bottom = std::max(top + 1, edgeOf(y + 1, target.height, height));
        const PackedColor* topRow = target.colorBuffer() + static_cast<ptrdiff_t>(top) * sourceWidth;
        const PackedColor* bottomRow = target.colorBuffer() + static_cast<ptrdiff_t>(bottom - 1) * sourceWidth;
        PackedColor* outRow = out + static_cast<ptrdiff_t>(y) * width;
        if (avx2) {
            int32_t x = detail::boxRowAvx2(topRow, bottomRow, lefts.data(), seconds.data(), width, sourceWidth, outRow);
            for (; x < width; ++x) {
                const size_t first = static_cast<size_t>(lefts[static_cast<size_t>(x)]);
                const size_t second = static_cast<size_t>(seconds[static_cast<size_t>(x)]);
                const PackedColor samples[4] = {topRow[first], topRow[second], bottomRow[first], bottomRow[second]};
                uint32_t blueRed = 0, green = 0;
                for (const PackedColor sample : samples) {
                    blueRed += sample & 0x00FF00FFu;
                    green += sample & 0x0000FF00u;
                }
                outRow[x] = (samples[0] & 0xFF000000u) | ((blueRed >> 2) & 0x00FF00FFu) | ((green >> 2) & 0x0000FF00u);
            }
            continue;
        }
        addRowPair(topRow, bottomRow, sourceWidth, columnSums.data());
        boxesFromSums(columnSums.data(), lefts.data(), seconds.data(), width, outRow);
    }
}

// The box filter over the source columns [firstColumn, endColumn): boxes
// are laid out over the whole row, and each keeps the part of it inside
// those columns, or the nearest column inside when none of it is.
void filterColumns(const RasterTarget& target, int32_t width, int32_t height, int32_t firstColumn, int32_t endColumn,
                   PackedColor* out) {
    const int32_t sourceWidth = target.width;
    const int32_t sourceHeight = target.height;
    // Box edges along a row are the same for every row: found once.
    std::vector<int32_t> lefts(static_cast<size_t>(width));
    std::vector<int32_t> rights(static_cast<size_t>(width));
    int32_t widestBox = 1;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t left = edgeOf(x, sourceWidth, width);
        const int32_t right = std::max(left + 1, edgeOf(x + 1, sourceWidth, width));
        const auto i = static_cast<size_t>(x);
        lefts[i] = std::clamp(left, firstColumn, endColumn - 1);
        rights[i] = std::clamp(right, lefts[i] + 1, endColumn);
        widestBox = std::max(widestBox, rights[i] - lefts[i]);
    }
    const int32_t tallestBox = sourceHeight / std::max(height, 1) + 1;
    const bool packed = widestBox * tallestBox <= kPackedMaxSamples;
    // Pictures at least half the buffer's size each way: boxes of one or two
    // columns and rows.
    const bool halfOrLarger = packed && widestBox <= 2 && 2 * height >= sourceHeight;
    if (halfOrLarger) {
        halfOrLargerRows(target, width, height, lefts, rights, out);
        return;
    }
    // Per source column, the box's rows added up: blue and red, and green.
    std::vector<uint32_t> blueRed(packed ? static_cast<size_t>(sourceWidth) : 0);
    std::vector<uint32_t> green(blueRed.size());
    for (int32_t y = 0; y < height; ++y) {
        const int32_t top = edgeOf(y, sourceHeight, height);
        const int32_t bottom = std::max(top + 1, edgeOf(y + 1, sourceHeight, height));
        const PackedColor* topRow = target.colorBuffer() + static_cast<ptrdiff_t>(top) * sourceWidth;
        PackedColor* outRow = out + static_cast<ptrdiff_t>(y) * width;
        if (packed) {
            for (int32_t row = top; row < bottom; ++row) {
                addRowToColumnSums(target.colorBuffer() + static_cast<ptrdiff_t>(row) * sourceWidth, sourceWidth,
                                   blueRed.data(), green.data(), row == top);
            }
            for (int32_t x = 0; x < width; ++x) {
                const int32_t left = lefts[static_cast<size_t>(x)];
                const int32_t right = rights[static_cast<size_t>(x)];
                uint32_t br = 0, g = 0;
                for (int32_t col = left; col < right; ++col) {
                    br += blueRed[static_cast<size_t>(col)];
                    g += green[static_cast<size_t>(col)];
                }
                const int32_t n = (bottom - top) * (right - left);
                const PackedColor flag = topRow[left] & 0xFF000000u;
                if ((n & (n - 1)) == 0) {
                    // Boxes of 1, 2 or 4 samples, the usual ones: shifts.
                    const int shift = std::countr_zero(static_cast<uint32_t>(n));
                    outRow[x] = flag | ((br >> 16) >> shift) << 16 | ((g >> 8) >> shift) << 8 | ((br & 0xFFFFu) >> shift);
                } else {
                    outRow[x] = flag | divideSmall(br >> 16, n) << 16 | divideSmall(g >> 8, n) << 8 |
                                divideSmall(br & 0xFFFFu, n);
                }
            }
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            const int32_t left = lefts[static_cast<size_t>(x)];
            const int32_t right = rights[static_cast<size_t>(x)];
            // At most 320 x 400 samples of 255: the sums fit 32 bits.
            uint32_t blue = 0, greenSum = 0, red = 0;
            for (int32_t row = top; row < bottom; ++row) {
                const PackedColor* sample = target.colorBuffer() + static_cast<ptrdiff_t>(row) * sourceWidth;
                for (int32_t col = left; col < right; ++col) {
                    blue += sample[col] & 0xFFu;
                    greenSum += (sample[col] >> 8) & 0xFFu;
                    red += (sample[col] >> 16) & 0xFFu;
                }
            }
            const uint32_t n = static_cast<uint32_t>((bottom - top) * (right - left));
            outRow[x] = (topRow[left] & 0xFF000000u) | (red / n) << 16 | (greenSum / n) << 8 | (blue / n);
        }
    }
}

}  // namespace

void downsampleTo(const RasterTarget& target, int32_t width, int32_t height, PackedColor* out) {
    filterColumns(target, width, height, 0, target.width, out);
}

void downsampleDrawnTo(const RasterTarget& target, int32_t width, int32_t height, PackedColor* out) {
    if (target.width < 3) {
        downsampleTo(target, width, height, out);
        return;
    }
    filterColumns(target, width, height, 1, target.width - 1, out);
}

}  // namespace glyph
