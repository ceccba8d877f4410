// The row change masks against a plain reading of the same rows, for console
// and true-colour cells: widths that leave a tail after the vector steps and
// rows that cross a mask word, with what the terminal shows brought up to
// date.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/vt/row_changes.h"

namespace glyph::term::row {
namespace {

bool bitOf(const std::vector<uint64_t>& mask, int x) { return ((mask[x >> 6] >> (x & 63)) & 1u) != 0; }

struct Random {
    uint32_t seed = 7;
    uint32_t next() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
};

// Few colours, so neighbours often share them; bytes the terminal never
// sees (a console cell's high bytes, a true colour's top byte) vary and
// must not count.
CHAR_INFO randomCell(Random& random, const CHAR_INFO*) {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = static_cast<WCHAR>(random.next() & 0xFFFF);
    cell.Attributes = static_cast<WORD>((random.next() % 3) | (random.next() & 0xFF00));
    return cell;
}
TrueColorCell randomCell(Random& random, const TrueColorCell*) {
    return TrueColorCell{(random.next() % 2) | random.next() << 24, (random.next() % 2) << 8 | random.next() << 24};
}

bool sameColours(const CHAR_INFO& a, const CHAR_INFO& b) { return (a.Attributes & 0xFF) == (b.Attributes & 0xFF); }
bool sameColours(const TrueColorCell& a, const TrueColorCell& b) {
    return ((a.lower ^ b.lower) & 0xFFFFFF) == 0 && ((a.upper ^ b.upper) & 0xFFFFFF) == 0;
}

template <typename Cell>
void checkMasksAgainstAPlainReading() {
    Random random;
    for (const int columns : {0, 1, 2, 3, 4, 5, 63, 64, 65, 127, 128, 200, 333}) {
        for (const bool everyCell : {false, true}) {
            SCOPED_TRACE(testing::Message() << columns << " columns, every cell " << everyCell);
            std::vector<Cell> cells(static_cast<size_t>(columns));
            std::vector<uint64_t> shown(static_cast<size_t>(columns));
            for (int x = 0; x < columns; ++x) {
                cells[x] = randomCell(random, static_cast<const Cell*>(nullptr));
                shown[x] = random.next() % 4 == 0 ? random.next() : shownKeyOf(cells[x]);
            }
            const std::vector<uint64_t> shownBefore = shown;
            const int words = maskWordsFor(columns);
            std::vector<uint64_t> changed(static_cast<size_t>(words), ~uint64_t{0});
            std::vector<uint64_t> same(static_cast<size_t>(words), ~uint64_t{0});
            findRowChanges(cells.data(), columns, shown.data(), everyCell, changed.data(), same.data());
            for (int x = 0; x < columns; ++x) {
                const uint64_t key = shownKeyOf(cells[x]);
                EXPECT_EQ(bitOf(changed, x), everyCell || shownBefore[x] != key) << "cell " << x;
                EXPECT_EQ(bitOf(same, x), x > 0 && sameColours(cells[x], cells[x - 1])) << "cell " << x;
                EXPECT_EQ(shown[x], key) << "cell " << x;
            }
            for (int x = columns; x < words * 64; ++x) {
                EXPECT_FALSE(bitOf(changed, x) || bitOf(same, x)) << "bit " << x << " past the row";
            }
        }
    }
}

TEST(RowChanges, ConsoleMasksMatchAPlainReadingOfTheRow) { checkMasksAgainstAPlainReading<CHAR_INFO>(); }
TEST(RowChanges, TrueColourMasksMatchAPlainReadingOfTheRow) { checkMasksAgainstAPlainReading<TrueColorCell>(); }

}  // namespace
}  // namespace glyph::term::row
