// Cells are compared by the key the terminal was last sent for them; the
// attribute's low byte stands for the cell's colours, since each console
// colour is written as its own terminal colour.
#include "platform/vt/row_changes.h"

#include <cstring>

#include "simd/lanes.h"

namespace glyph::term::row {

namespace {

// The cells below set their bits by OR.
void clearMasks(int columns, uint64_t* changed, uint64_t* sameColours) {
    const auto bytes = sizeof(uint64_t) * static_cast<size_t>(maskWordsFor(columns));
    std::memset(changed, 0, bytes);
    std::memset(sameColours, 0, bytes);
}

}  // namespace

void findRowChangesScalar(const CHAR_INFO* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                          uint64_t* sameColours, int first) {
    // No attribute matches this before the first cell.
    uint32_t previousAttribute = first > 0 ? cells[first - 1].Attributes & 0xFFu : 0xFFFFFFFFu;
    for (int x = first; x < columns; ++x) {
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
void findRowChangesScalar(const TrueColorCell* cells, int columns, uint64_t* shown, bool everyCell,
                          uint64_t* changed, uint64_t* sameColours, int first) {
    // No key is zero: none matches this before the first cell.
    uint64_t previousKey = first > 0 ? shownKeyOf(cells[first - 1]) : 0;
    for (int x = first; x < columns; ++x) {
        const uint64_t key = shownKeyOf(cells[x]);
        const bool differ = everyCell || shown[x] != key;
        shown[x] = key;
        changed[x >> 6] |= static_cast<uint64_t>(differ) << (x & 63);
        sameColours[x >> 6] |= static_cast<uint64_t>(key == previousKey) << (x & 63);
        previousKey = key;
    }
}

namespace {

// One dispatch for both cell kinds: the vector form takes what it can and the
// scalar form finishes the row from where it stopped.
template <typename Cell>
void findRowChangesOf(const Cell* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                      uint64_t* sameColours) {
    clearMasks(columns, changed, sameColours);
    int first = 0;
    if constexpr (simd::kBuildHasSse2) {
        if (simd::activeLanes() != simd::Lanes::Scalar)
            first = findRowChangesSse2(cells, columns, shown, everyCell, changed, sameColours);
    }
    findRowChangesScalar(cells, columns, shown, everyCell, changed, sameColours, first);
}

}  // namespace

void findRowChanges(const CHAR_INFO* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours) {
    findRowChangesOf(cells, columns, shown, everyCell, changed, sameColours);
}

void findRowChanges(const TrueColorCell* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours) {
    findRowChangesOf(cells, columns, shown, everyCell, changed, sameColours);
}

}  // namespace glyph::term::row
