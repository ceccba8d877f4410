// Each set's colour is its rounded mean, so a pattern's error follows from
// channel sums and sums of squares of the set: for a set of n sub-pixels
// with sum S, squares Q and shown value m, the error is Q - 2 m S + n m^2.
// The sums of every subset come from the subset one sub-pixel smaller, so
// a pattern costs a few additions and a table look-up for each rounded mean.
#include "console/two_colour_fit.h"

#include <algorithm>
#include <array>

namespace glyph {

namespace {

constexpr int32_t kMaxSubPixels = 8;
constexpr int32_t kMaxSum = kMaxSubPixels * 255;

int32_t channel(uint32_t colour, int32_t c) { return static_cast<int32_t>((colour >> (8 * c)) & 0xFF); }

// The rounded mean (half away from zero) of n values summing to s.
struct MeanTable {
    std::array<std::array<uint8_t, kMaxSum + 1>, kMaxSubPixels + 1> mean{};
    MeanTable() {
        for (int32_t n = 1; n <= kMaxSubPixels; ++n) {
            for (int32_t s = 0; s <= n * 255; ++s) mean[n][s] = static_cast<uint8_t>((2 * s + n) / (2 * n));
        }
    }
};
const MeanTable& means() {
    static const MeanTable table;
    return table;
}

int64_t squareDistance(uint32_t a, uint32_t b) {
    int64_t sum = 0;
    for (int32_t c = 0; c < 3; ++c) {
        const int64_t d = channel(a, c) - channel(b, c);
        sum += d * d;
    }
    return sum;
}

// The distinct colours of a block, each with the sub-pixels that have it:
// flat-shaded pictures give most cells one or two.
struct DistinctColours {
    std::array<uint32_t, kMaxSubPixels> colour{};
    std::array<uint32_t, kMaxSubPixels> where{};
    std::array<int64_t, kMaxSubPixels> count{};
    int32_t size = 0;

    DistinctColours(const uint32_t* subPixels, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t k = 0;
            while (k < size && colour[k] != subPixels[i]) ++k;
            if (k == size) colour[size++] = subPixels[i];
            where[k] |= 1u << i;
            count[k] += 1;
        }
    }
};

}  // namespace

CellFit fitTrueColours(const uint32_t* subPixels, int32_t count) {
    // One or two colours are shown exactly, by the one pattern (sub-pixel 0
    // in the background) of no error.
    const DistinctColours distinct(subPixels, count);
    if (distinct.size == 1) return CellFit{0, distinct.colour[0], distinct.colour[0], 0};
    if (distinct.size == 2) return CellFit{distinct.where[1], distinct.colour[1], distinct.colour[0], 0};

    const MeanTable& table = means();
    const uint32_t patterns = 1u << count;
    // Channel sums and sums of squares of every subset of sub-pixels 1 and up.
    std::array<std::array<int32_t, 3>, 1 << kMaxSubPixels> sums;
    std::array<int64_t, 1 << kMaxSubPixels> squares;
    sums[0] = {0, 0, 0};
    squares[0] = 0;
    for (uint32_t pattern = 2; pattern < patterns; pattern += 2) {
        const uint32_t rest = pattern & (pattern - 1);
        const uint32_t colour = subPixels[__builtin_ctz(pattern)];
        int64_t square = squares[rest];
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t v = channel(colour, c);
            sums[pattern][c] = sums[rest][c] + v;
            square += v * v;
        }
        squares[pattern] = square;
    }
    std::array<int32_t, 3> total{};
    int64_t totalSquares = 0;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t v = channel(subPixels[i], c);
            total[c] += v;
            totalSquares += v * v;
        }
    }

    CellFit best;
    bool found = false;
    for (uint32_t pattern = 0; pattern < patterns; pattern += 2) {
        const int32_t inForeground = __builtin_popcount(pattern);
        const int32_t inBackground = count - inForeground;
        int64_t error = totalSquares;
        uint32_t foreground = 0;
        uint32_t background = 0;
        for (int32_t c = 0; c < 3; ++c) {
            const int32_t backgroundSum = total[c] - sums[pattern][c];
            const int32_t back = table.mean[inBackground][backgroundSum];
            error += int64_t{inBackground} * back * back - 2 * int64_t{back} * backgroundSum;
            background |= static_cast<uint32_t>(back) << (8 * c);
            if (inForeground > 0) {
                const int32_t fore = table.mean[inForeground][sums[pattern][c]];
                error += int64_t{inForeground} * fore * fore - 2 * int64_t{fore} * sums[pattern][c];
                foreground |= static_cast<uint32_t>(fore) << (8 * c);
            }
        }
        if (inForeground == 0) foreground = background;
        if (!found || static_cast<uint64_t>(error) < best.error) {
            best = CellFit{pattern, foreground, background, static_cast<uint64_t>(error)};
            found = true;
        }
    }
    return best;
}

// Sub-pixels of one colour choose alike, so each distinct colour is
// weighed once by how many sub-pixels have it. The errors of one colour
// against every other are summed side by side, a loop the compiler turns
// into vector instructions; a pair's error is at most 8 x 3 x 255^2, well
// inside 32 bits. The pairs are then taken in the order a < b, b rising, and
// the first of equal errors kept, so ties fall as they always have.
CellFit fitPaletteColours(const uint32_t* subPixels, int32_t count, const uint32_t* palette16) {
    const DistinctColours distinct(subPixels, count);
    std::array<std::array<int32_t, 16>, kMaxSubPixels> distance{};
    std::array<int32_t, kMaxSubPixels> weight{};
    for (int32_t i = 0; i < distinct.size; ++i) {
        for (int32_t k = 0; k < 16; ++k) {
            distance[i][k] = static_cast<int32_t>(squareDistance(distinct.colour[i], palette16[k]));
        }
        weight[i] = static_cast<int32_t>(distinct.count[i]);
    }
    if (distinct.size == 1) {
        // A uniform cell: of the best pairs, the palette's first colour with
        // the nearest one (the first of equals) comes first, and shows the
        // cell in the nearest colour alone.
        uint32_t nearest = 0;
        for (uint32_t k = 1; k < 16; ++k) {
            if (distance[0][k] < distance[0][nearest]) nearest = k;
        }
        return CellFit{0, nearest, nearest,
                       static_cast<uint64_t>(weight[0]) * static_cast<uint64_t>(distance[0][nearest])};
    }
    int32_t bestError = 0;
    uint32_t bestA = 0;
    uint32_t bestB = 0;
    bool found = false;
    for (uint32_t a = 0; a < 16; ++a) {
        std::array<int32_t, 16> errors{};
        for (int32_t i = 0; i < distinct.size; ++i) {
            const int32_t toA = distance[i][a];
            const int32_t w = weight[i];
            for (int32_t b = 0; b < 16; ++b) errors[b] += w * std::min(toA, distance[i][b]);
        }
        for (uint32_t b = a; b < 16; ++b) {
            if (found && errors[b] >= bestError) continue;
            found = true;
            bestError = errors[b];
            bestA = a;
            bestB = b;
        }
    }
    uint32_t nearerB = 0;
    for (int32_t i = 0; i < distinct.size; ++i) {
        if (distance[i][bestB] < distance[i][bestA]) nearerB |= distinct.where[i];
    }
    // Sub-pixel 0 shows the background.
    const bool flip = (nearerB & 1u) != 0;
    const uint32_t mask = (1u << count) - 1;
    const uint32_t pattern = flip ? ~nearerB & mask : nearerB;
    const uint32_t background = flip ? bestB : bestA;
    const uint32_t foreground = pattern == 0 ? background : (flip ? bestA : bestB);
    return CellFit{pattern, foreground, background, static_cast<uint64_t>(bestError)};
}

uint64_t patternError(const uint32_t* subPixels, int32_t count, uint32_t pattern, uint32_t foreground,
                      uint32_t background) {
    uint64_t error = 0;
    for (int32_t i = 0; i < count; ++i) {
        error += static_cast<uint64_t>(squareDistance(subPixels[i], ((pattern >> i) & 1u) ? foreground : background));
    }
    return error;
}

}  // namespace glyph
