// Box filter from the supersampled colour buffer to the 80 x 100 frame. The
// channels are summed in place under their masks; the flag byte is not
// averaged but taken from each block's top-left sample.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "raster/box_rows.h"
#include "raster/downsample.h"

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

int32_t edgeOf(int32_t index, int32_t source, int32_t count) {
    return static_cast<int32_t>(static_cast<int64_t>(index) * source / count);
}

// Boxes of one or two columns and rows read as four samples each: a
// one-column box counts its column twice and a one-row box its row, so
// every sum divides by four (a shift) and gives the same means.
void halfOrLargerRows(const RasterTarget& target, int32_t width, int32_t height, const std::vector<int32_t>& lefts,
                      const std::vector<int32_t>& rights, PackedColor* out) {
    const int32_t sourceWidth = target.width;
    std::vector<int32_t> seconds(static_cast<size_t>(width));
    for (size_t x = 0; x < seconds.size(); ++x) seconds[x] = rights[x] - lefts[x] == 2 ? lefts[x] + 1 : lefts[x];
    std::vector<uint64_t> columnSums(static_cast<size_t>(sourceWidth));
    for (int32_t y = 0; y < height; ++y) {
        const int32_t top = edgeOf(y, target.height, height);
        const int32_t bottom = std::max(top + 1, edgeOf(y + 1, target.height, height));
        const PackedColor* topRow = target.colorBuffer() + static_cast<ptrdiff_t>(top) * sourceWidth;
        const PackedColor* bottomRow = target.colorBuffer() + static_cast<ptrdiff_t>(bottom - 1) * sourceWidth;
        detail::halfBoxRow(topRow, bottomRow, lefts.data(), seconds.data(), width, sourceWidth, columnSums.data(),
                           out + static_cast<ptrdiff_t>(y) * width);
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
                detail::addRowToColumnSums(target.colorBuffer() + static_cast<ptrdiff_t>(row) * sourceWidth, sourceWidth,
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
