// The cells of a picture, pixel by pixel: the references of the wider forms,
// and the choice between them. Each 2 x 2 group of pixels becomes two cells
// of character 220 (lower half block), foreground the lower pixel and
// background the upper. The two intensity rules sit on the group's diagonals
// and swap with every present; the flag level of the group's upper-left pixel
// forces a phase-dependent pattern of pixels to white.
#include "console/picture_cells.h"

#include <cstddef>
#include <cstring>

#include "console/presenter.h"
#include "simd/lanes.h"

namespace glyph {

namespace {

constexpr char kLowerHalfBlock = static_cast<char>(220);

// Masks ORed into UL, UR, LL, LR, per flag level.
struct CellMask {
    uint32_t ul, ur, ll, lr;
};
constexpr uint32_t W = 0xFFFFFFFFu;
constexpr CellMask kOddMasks[4] = {{0, 0, 0, 0}, {0, 0, 0, W}, {0, 0, W, W}, {W, W, W, W}};
constexpr CellMask kEvenMasks[4] = {{0, 0, 0, 0}, {W, 0, 0, 0}, {W, W, 0, 0}, {W, W, W, W}};

inline uint32_t quantize(PackedColor c) {
    return ((c >> 22) & 0x03u) | ((c >> 12) & 0x0Cu) | ((c >> 2) & 0x30u);
}

// Whether the tables are the ones buildAttributeTables makes, the only ones
// the vector builders reproduce.
bool standardTables(const AttributeTables& tables) {
    static const AttributeTables standard = buildAttributeTables();
    return std::memcmp(&tables, &standard, sizeof(AttributeTables)) == 0;
}

inline uint32_t average(uint32_t a, uint32_t b) {
    const uint32_t red = (((a >> 16) & 0xFFu) + ((b >> 16) & 0xFFu)) / 2;
    const uint32_t green = (((a >> 8) & 0xFFu) + ((b >> 8) & 0xFFu)) / 2;
    const uint32_t blue = ((a & 0xFFu) + (b & 0xFFu)) / 2;
    return (red << 16) | (green << 8) | blue;
}

// What the eye sees of one pixel under the two alternating phases: its
// colour, or white where a phase forces it, averaged.
inline uint32_t seenColour(PackedColor pixel, uint32_t oddMask, uint32_t evenMask) {
    const uint32_t colour = pixel & 0x00FFFFFFu;
    // The mean of a colour with itself is the colour: most pixels carry no flag.
    if ((oddMask | evenMask) == 0) return colour;
    const uint32_t odd = oddMask != 0 ? 0x00FFFFFFu : colour;
    const uint32_t even = evenMask != 0 ? 0x00FFFFFFu : colour;
    return average(odd, even);
}

}  // namespace

namespace detail {

void pictureCellsScalar(const PackedColor* pixels, int32_t width, int32_t height, const AttributeTables& tables,
                        bool oddPhase, CHAR_INFO* cells, int32_t cellStride, int32_t firstColumn) {
    const CellMask* masks = oddPhase ? kOddMasks : kEvenMasks;
    const uint32_t* leftFg = oddPhase ? tables.fgAttrB : tables.fgAttrA;
    const uint32_t* leftBg = oddPhase ? tables.bgAttrA : tables.bgAttrB;
    const uint32_t* rightFg = oddPhase ? tables.fgAttrA : tables.fgAttrB;
    const uint32_t* rightBg = oddPhase ? tables.bgAttrB : tables.bgAttrA;

    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        CHAR_INFO* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t p = firstColumn / 2; p < width / 2; ++p) {
            const PackedColor ul = upper[2 * p];
            const CellMask& mask = masks[(ul >> 24) & 3u];
            const uint32_t qUL = quantize(ul | mask.ul);
            const uint32_t qUR = quantize(upper[2 * p + 1] | mask.ur);
            const uint32_t qLL = quantize(lower[2 * p] | mask.ll);
            const uint32_t qLR = quantize(lower[2 * p + 1] | mask.lr);
            CHAR_INFO& left = out[2 * p];
            CHAR_INFO& right = out[2 * p + 1];
            left.Char.UnicodeChar = 0;
            left.Char.AsciiChar = kLowerHalfBlock;
            left.Attributes = static_cast<WORD>(leftFg[qLL] | leftBg[qUL]);
            right.Char.UnicodeChar = 0;
            right.Char.AsciiChar = kLowerHalfBlock;
            right.Attributes = static_cast<WORD>(rightFg[qLR] | rightBg[qUR]);
        }
    }
}

void trueColorCellsScalar(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                          int32_t cellStride, int32_t firstColumn) {
    for (int32_t r = 0; r < height / 2; ++r) {
        const PackedColor* upper = pixels + static_cast<ptrdiff_t>(width) * (2 * r);
        const PackedColor* lower = upper + width;
        TrueColorCell* out = cells + static_cast<ptrdiff_t>(cellStride) * r;
        for (int32_t p = firstColumn / 2; p < width / 2; ++p) {
            const uint32_t level = (upper[2 * p] >> 24) & 3u;
            const CellMask& odd = kOddMasks[level];
            const CellMask& even = kEvenMasks[level];
            out[2 * p] = TrueColorCell{seenColour(lower[2 * p], odd.ll, even.ll), seenColour(upper[2 * p], odd.ul, even.ul)};
            out[2 * p + 1] = TrueColorCell{seenColour(lower[2 * p + 1], odd.lr, even.lr),
                                           seenColour(upper[2 * p + 1], odd.ur, even.ur)};
        }
    }
}

}  // namespace detail

void buildPictureCells(const PackedColor* pixels, int32_t width, int32_t height, const AttributeTables& tables,
                       bool oddPhase, CHAR_INFO* cells, int32_t cellStride) {
    int32_t columns = 0;
    const simd::Lanes lanes = simd::activeLanes();
    if (lanes != simd::Lanes::Scalar && width >= 2 && height >= 2 && standardTables(tables)) {
        // The wide kernel first; the narrow one takes what it leaves.
        if constexpr (simd::kBuildHasAvx2) {
            if (lanes == simd::Lanes::Avx2)
                columns = detail::pictureCellsAvx2(pixels, width, height, oddPhase, cells, cellStride, 0);
        }
        if constexpr (simd::kBuildHasSse2)
            columns = detail::pictureCellsSse2(pixels, width, height, oddPhase, cells, cellStride, columns);
    }
    detail::pictureCellsScalar(pixels, width, height, tables, oddPhase, cells, cellStride, columns);
}

void buildTrueColorCells(const PackedColor* pixels, int32_t width, int32_t height, TrueColorCell* cells,
                         int32_t cellStride) {
    int32_t columns = 0;
    if constexpr (simd::kBuildHasSse2) {
        if (simd::activeLanes() != simd::Lanes::Scalar)
            columns = detail::trueColorCellsSse2(pixels, width, height, cells, cellStride);
    }
    detail::trueColorCellsScalar(pixels, width, height, cells, cellStride, columns);
}

}  // namespace glyph
