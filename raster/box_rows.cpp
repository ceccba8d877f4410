// The scalar references of the box filter's row kernels, and the choice
// of width.
#include "raster/box_rows.h"

#include "simd/lanes.h"

namespace glyph::detail {

// When `first` is set the old sums are overwritten, not read, so the arrays need no clearing
// before a box's first row; green stays in place at bits 8 and up.
void addRowToColumnSumsScalar(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green,
                              bool first) {
    for (int32_t col = 0; col < count; ++col) {
        blueRed[col] = (first ? 0u : blueRed[col]) + (row[col] & 0x00FF00FFu);
        green[col] = (first ? 0u : green[col]) + (row[col] & 0x0000FF00u);
    }
}

// `sourceWidth` and `sums` go unused here; the SIMD forms call this with offset pointers for the
// boxes they leave over.
void halfBoxRowScalar(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts,
                      const int32_t* seconds, int32_t width, int32_t, uint64_t*, PackedColor* out) {
    for (int32_t x = 0; x < width; ++x) {
        const PackedColor samples[4] = {top[lefts[x]], top[seconds[x]], bottom[lefts[x]], bottom[seconds[x]]};
        uint32_t blueRed = 0, green = 0;
        for (const PackedColor sample : samples) {
            blueRed += sample & 0x00FF00FFu;
            green += sample & 0x0000FF00u;
        }
        // Shifting right by two divides each channel by four, and the masks drop the red bits that
        // slide into bits 14 and 15. For example, four blues of 255 sum to 1020, which shifts down
        // to 255.
        out[x] = (samples[0] & 0xFF000000u) | ((blueRed >> 2) & 0x00FF00FFu) | ((green >> 2) & 0x0000FF00u);
    }
}

void addRowToColumnSums(const PackedColor* row, int32_t count, uint32_t* blueRed, uint32_t* green, bool first) {
    const simd::Lanes lanes = simd::activeLanes();
    // `if constexpr` keeps out calls to forms this build does not compile, so only the processor's
    // reported lanes choose among the ones that exist.
    if constexpr (simd::kBuildHasAvx2) {
        if (lanes == simd::Lanes::Avx2) return addRowToColumnSumsAvx2(row, count, blueRed, green, first);
    }
    if constexpr (simd::kBuildHasSse2) {
        if (lanes == simd::Lanes::Sse2) return addRowToColumnSumsSse2(row, count, blueRed, green, first);
    }
    addRowToColumnSumsScalar(row, count, blueRed, green, first);
}

void halfBoxRow(const PackedColor* top, const PackedColor* bottom, const int32_t* lefts, const int32_t* seconds,
                int32_t width, int32_t sourceWidth, uint64_t* sums, PackedColor* out) {
    const simd::Lanes lanes = simd::activeLanes();
    if constexpr (simd::kBuildHasAvx2) {
        if (lanes == simd::Lanes::Avx2)
            return halfBoxRowAvx2(top, bottom, lefts, seconds, width, sourceWidth, sums, out);
    }
    if constexpr (simd::kBuildHasSse2) {
        if (lanes == simd::Lanes::Sse2)
            return halfBoxRowSse2(top, bottom, lefts, seconds, width, sourceWidth, sums, out);
    }
    // Reached when neither SIMD form is built or reported.
    halfBoxRowScalar(top, bottom, lefts, seconds, width, sourceWidth, sums, out);
}

}  // namespace glyph::detail
