// The row change masks against a plain reading of the same rows: widths
// that leave a tail after the four-cell steps and rows that cross a mask
// word, with what the terminal shows brought up to date.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/posix/row_changes.h"

namespace glyph::term::row {
namespace {

bool bitOf(const std::vector<uint64_t>& mask, int x) { return ((mask[x >> 6] >> (x & 63)) & 1u) != 0; }

TEST(RowChanges, MasksMatchAPlainReadingOfTheRow) {
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const int columns : {0, 1, 3, 4, 5, 63, 64, 65, 127, 128, 200, 333}) {
        for (const bool everyCell : {false, true}) {
            SCOPED_TRACE(testing::Message() << columns << " columns, every cell " << everyCell);
            std::vector<CHAR_INFO> cells(static_cast<size_t>(columns));
            std::vector<uint64_t> shown(static_cast<size_t>(columns));
            for (int x = 0; x < columns; ++x) {
                // Few attributes, so neighbours often share colours; the
                // high bytes must not count.
                cells[x].Char.UnicodeChar = static_cast<WCHAR>(next() & 0xFFFF);
                cells[x].Attributes = static_cast<WORD>((next() % 3) | (next() & 0xFF00));
                shown[x] = next() % 4 == 0 ? next() : shownKeyOf(cells[x]);
            }
            const std::vector<uint64_t> shownBefore = shown;
            const int words = maskWordsFor(columns);
            std::vector<uint64_t> changed(static_cast<size_t>(words), ~uint64_t{0});
            std::vector<uint64_t> same(static_cast<size_t>(words), ~uint64_t{0});
            findRowChanges(cells.data(), columns, shown.data(), everyCell, changed.data(), same.data());
            for (int x = 0; x < columns; ++x) {
                const uint64_t key = shownKeyOf(cells[x]);
                EXPECT_EQ(bitOf(changed, x), everyCell || shownBefore[x] != key) << "cell " << x;
                const bool sameAsLeft = x > 0 && (cells[x].Attributes & 0xFF) == (cells[x - 1].Attributes & 0xFF);
                EXPECT_EQ(bitOf(same, x), sameAsLeft) << "cell " << x;
                EXPECT_EQ(shown[x], key) << "cell " << x;
            }
            for (int x = columns; x < words * 64; ++x) {
                EXPECT_FALSE(bitOf(changed, x) || bitOf(same, x)) << "bit " << x << " past the row";
            }
        }
    }
}

}  // namespace
}  // namespace glyph::term::row
