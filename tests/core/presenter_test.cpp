// The presenter: attribute tables, dither phases and flag levels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "app/player.h"
#include "console/presenter.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

// Expected attributes at one table index, for both table sets. The index packs three two-bit
// channel levels into bits 0-1, 2-3 and 4-5.
struct TableRow {
    int index;
    uint32_t fgA, bgA, fgB, bgB;
};

// Index 2 has only the first level at 2: one lit channel, mean 2. Table A gives plain 0x04 and B
// adds the bright bit for 0x0C. Index 7 (levels 3 and 1, mean 2) gives 0x06 and 0x0E, and index 48
// (third level 3) is 0x09 in both.
TEST(AttributeTables, TellingRows) {
    const TableRow rows[] = {
        {0, 0x00, 0x00, 0x00, 0x00},  {1, 0x04, 0x40, 0x04, 0x40},  {2, 0x04, 0x40, 0x0C, 0xC0},
        {3, 0x0C, 0xC0, 0x0C, 0xC0},  {7, 0x06, 0x60, 0x0E, 0xE0},  {21, 0x07, 0x70, 0x07, 0x70},
        {42, 0x07, 0x70, 0x0F, 0xF0}, {48, 0x09, 0x90, 0x09, 0x90}, {63, 0x0F, 0xF0, 0x0F, 0xF0},
    };
    // The tables are complete right after construction; nothing else is called first.
    auto r = std::make_unique<Player>();
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(r->tables.fgAttrA[row.index], row.fgA);
        EXPECT_EQ(r->tables.bgAttrA[row.index], row.bgA);
        EXPECT_EQ(r->tables.fgAttrB[row.index], row.fgB);
        EXPECT_EQ(r->tables.bgAttrB[row.index], row.bgB);
    }
}

// The decision table by lit-channel count and level sum, over all 64 entries.
TEST(AttributeTables, IntensityRulesFollowTheMeanLevel) {
    // For each index, the mean level of the lit channels decides the bright bit 0x08: above 2 in
    // table A, above 1.5 in table B. Levels 2, 1, 0 (index 6) give mean 1.5, plain in both; levels
    // 3, 1, 0 give mean 2, bright only in B.
    auto r = std::make_unique<Player>();
    for (int i = 0; i < 64; ++i) {
        const int lv[3] = {i & 3, (i >> 2) & 3, (i >> 4) & 3};
        const int lit = (lv[0] > 0) + (lv[1] > 0) + (lv[2] > 0);
        const int sum = lv[0] + lv[1] + lv[2];
        // A black index has no lit channel. Its mean is taken as 0, so neither table makes it
        // bright.
        const double mean = lit ? static_cast<double>(sum) / lit : 0.0;
        SCOPED_TRACE(i);
        EXPECT_EQ((r->tables.fgAttrA[i] & 0x08) != 0, mean > 2.0);
        EXPECT_EQ((r->tables.fgAttrB[i] & 0x08) != 0, mean > 1.5);
        // Backgrounds are the foregrounds moved up one nibble.
        EXPECT_EQ(r->tables.bgAttrA[i], r->tables.fgAttrA[i] << 4);
        EXPECT_EQ(r->tables.bgAttrB[i], r->tables.fgAttrB[i] << 4);
        // Each lit channel sets one colour bit, whatever its level: the first channel 4, the
        // second 2, the third 1.
        const uint32_t colour = (lv[0] ? 4u : 0u) | (lv[1] ? 2u : 0u) | (lv[2] ? 1u : 0u);
        EXPECT_EQ(r->tables.fgAttrA[i] & 7u, colour);
    }
}

// Each test gets a new Player and a cleared fake platform, so the recorded calls and last cells
// hold only this test's presents.
class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void fill(PackedColor c) {
        for (PackedColor& p : r->target.frame) p = c;
    }
    // Attributes of the two cells of group (p, row) after one present.
    std::pair<WORD, WORD> presentGroup(int p, int row) {
        // Each present uses the next phase, so calling this twice gives the odd and then the even
        // phase. Cells lie row by row, 80 to a row, and group p of a row owns cells 2p and 2p+1.
        r->present();
        const auto& cells = fake::platform().lastCells;
        return {cells[80 * row + 2 * p].Attributes, cells[80 * row + 2 * p + 1].Attributes};
    }
    std::unique_ptr<Player> r = std::make_unique<Player>();
};

// All-zero pixels quantise to index 0, whose entries are 0, and carry flag level 0. So all 4000
// cells (80 by 50) hold character 220 with attribute 0 in either phase.
TEST_F(PresenterTest, AllZeroFrameIsBlackHalfBlocksInBothPhases) {
    for (int phase = 0; phase < 2; ++phase) {
        r->present();
        const auto& cells = fake::platform().lastCells;
        ASSERT_EQ(cells.size(), 4000u);
        for (const CHAR_INFO& c : cells) {
            ASSERT_EQ(static_cast<unsigned char>(c.Char.AsciiChar), 220);
            ASSERT_EQ(c.Attributes, 0);
        }
    }
}

// One present makes exactly two platform calls, in this order. The first writes an 80 by 50 cell
// buffer from its origin into the rectangle up to column 79, row 49; the second hides the cursor.
// The present counter counts the present.
TEST_F(PresenterTest, PresentWritesAllCellsThenHidesCursor) {
    r->present();
    const auto& calls = fake::platform().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "WriteConsoleOutputA");
    EXPECT_EQ(calls[0].args, (std::vector<int64_t>{0, 80, 50, 0, 0, 0, 0, 79, 49}));
    EXPECT_EQ(calls[1].name, "SetConsoleCursorInfo");
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{0, 1, 0}));
    EXPECT_EQ(r->presentCount, 1);
}

// The pixels of one group (upper-left, upper-right, lower-left, lower-right) and its two cells'
// attributes in the first and second present.
struct GroupCase {
    const char* name;
    PackedColor ul, ur, ll, lr;
    WORD oddLeft, oddRight, evenLeft, evenRight;
};

TEST_F(PresenterTest, GroupsInBothPhases) {
    const PackedColor blue = 0x000000FF, grey = 0x00808080;
    // Blue 0x000000FF quantises to index 48, which is 0x09 in both tables, hence 0x99. Grey
    // 0x00808080 is index 42: the odd left cell takes B's foreground 0x0F with A's background 0x70
    // for 0x7F. The right cell takes the reverse, 0xF7, and the even phase swaps the two.
    const GroupCase cases[] = {
        {"cleared blue", blue, blue, blue, blue, 0x99, 0x99, 0x99, 0x99},
        {"grey level 2", grey, grey, grey, grey, 0x7F, 0xF7, 0xF7, 0x7F},
        // Level 1 forces LR (odd) or UL (even) to white on black.
        {"flag level 1", 0x01000000, 0, 0, 0, 0x00, 0x0F, 0xF0, 0x00},
        // Level 2 forces the lower row (odd) or the upper row (even).
        {"flag level 2", 0x02000000, 0, 0, 0, 0x0F, 0x0F, 0xF0, 0xF0},
        {"flag level 3", 0x03000000, grey, blue, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        // Only the flag byte of UL counts; bits above 25 are ignored.
        {"flags elsewhere", 0, 0x03000000, 0x03000000, 0x03000000, 0x00, 0x00, 0x00, 0x00},
        {"flag byte 0xFC", 0xFC000000, 0, 0, 0, 0x00, 0x00, 0x00, 0x00},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        // With the count back at zero, the first present of each case is the odd phase the table
        // expects.
        r->presentCount = 0;
        // Pixel rows 4 and 5, columns 6 and 7, form group 3 of cell row 2 in the 80-pixel-wide
        // frame.
        r->target.frame[80 * 4 + 6] = c.ul;
        r->target.frame[80 * 4 + 7] = c.ur;
        r->target.frame[80 * 5 + 6] = c.ll;
        r->target.frame[80 * 5 + 7] = c.lr;
        const auto odd = presentGroup(3, 2);
        EXPECT_EQ(odd.first, c.oddLeft);
        EXPECT_EQ(odd.second, c.oddRight);
        const auto even = presentGroup(3, 2);
        EXPECT_EQ(even.first, c.evenLeft);
        EXPECT_EQ(even.second, c.evenRight);
    }
}

TEST_F(PresenterTest, PhasesAlternateAndRepeatEveryTwoPresents) {
    // Fills the 80 by 100 frame with values that vary in every byte, so the two phases produce
    // different attributes.
    for (int i = 0; i < 8000; ++i) r->target.frame[i] = static_cast<PackedColor>(i * 2654435761u);
    std::vector<std::vector<WORD>> seen;
    for (int i = 0; i < 4; ++i) {
        r->present();
        std::vector<WORD> attrs;
        for (const CHAR_INFO& c : fake::platform().lastCells) attrs.push_back(c.Attributes);
        seen.push_back(attrs);
    }
    // The phases differ, and each repeats two presents later.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    std::vector<CHAR_INFO> odd(4000), even(4000);
    // buildCells with true reproduces the first present, and with false the second.
    buildCells(r->target.frame, r->tables, true, odd.data());
    buildCells(r->target.frame, r->tables, false, even.data());
    for (int i = 0; i < 4000; ++i) {
        ASSERT_EQ(odd[i].Attributes, seen[0][i]);
        ASSERT_EQ(even[i].Attributes, seen[1][i]);
    }
}

// The cells of a picture straight from the tables, one group at a time:
// the group's flag level forces white on the lower-right pixel (odd phase,
// level 1), the lower row (level 2), or the upper-left and then the upper row
// in the even phase, and all four at level 3.
void referenceCells(const std::vector<PackedColor>& pixels, int32_t width, int32_t height,
                    const AttributeTables& t, bool odd, std::vector<CHAR_INFO>& cells, int32_t stride) {
    // Keeps the top two bits of each channel: bits 22-23 go to index bits 0-1, bits 14-15 to bits
    // 2-3, and bits 6-7 to bits 4-5. 0x00808080 gives 2 | 8 | 32 = 42.
    auto q = [](PackedColor c) { return ((c >> 22) & 3u) | ((c >> 12) & 0xCu) | ((c >> 2) & 0x30u); };
    // The left cell takes lower-left as foreground and upper-left as background; the right cell
    // takes lower-right and upper-right. The odd phase pairs B's foreground with A's background on
    // the left and the reverse on the right, and the even phase swaps them. Halving drops a last
    // odd column or row.
    for (int32_t r = 0; r < height / 2; ++r) {
        for (int32_t p = 0; p < width / 2; ++p) {
            const size_t at = static_cast<size_t>(width) * (2 * r) + 2 * p;
            // Only the low two bits of the upper-left pixel's top byte count.
            const uint32_t level = (pixels[at] >> 24) & 3u;
            const bool white[4] = {// UL, UR, LL, LR
                                   level >= (odd ? 3u : 1u), level >= (odd ? 3u : 2u), level >= (odd ? 2u : 3u),
                                   level >= (odd ? 1u : 3u)};
            uint32_t c[4] = {pixels[at], pixels[at + 1], pixels[at + width], pixels[at + width + 1]};
            // A forced pixel is replaced by white before quantising, so it indexes entry 63.
            for (int i = 0; i < 4; ++i) c[i] = q(white[i] ? 0x00FFFFFFu : c[i]);
            CHAR_INFO& left = cells[static_cast<size_t>(stride) * r + 2 * p];
            CHAR_INFO& right = cells[static_cast<size_t>(stride) * r + 2 * p + 1];
            // UnicodeChar is written first so that both bytes of the character are defined.
            // AsciiChar then overwrites the first byte, and the later byte-wise comparison sees no
            // leftovers.
            left.Char.UnicodeChar = 0;
            left.Char.AsciiChar = static_cast<char>(220);
            left.Attributes = static_cast<WORD>(odd ? t.fgAttrB[c[2]] | t.bgAttrA[c[0]] : t.fgAttrA[c[2]] | t.bgAttrB[c[0]]);
            right.Char.UnicodeChar = 0;
            right.Char.AsciiChar = static_cast<char>(220);
            right.Attributes =
                static_cast<WORD>(odd ? t.fgAttrA[c[3]] | t.bgAttrB[c[1]] : t.fgAttrB[c[3]] | t.bgAttrA[c[1]]);
        }
    }
}

struct PictureShape {
    const char* name;
    int32_t width, height, stride;
};

// Shapes that leave columns and a row over for the vector builders, and
// strides wider than a row.
constexpr PictureShape kShapes[] = {
    {"fill size", 176, 220, 176}, {"console frame", 80, 100, 80}, {"odd width and height", 67, 31, 70},
    {"one vector and a tail", 50, 6, 61}, {"narrower than a vector", 14, 4, 14}, {"one group", 2, 2, 3},
    {"too small for a cell", 1, 5, 1},
};

// Random pixels: any flag byte, every level of every channel, and an eighth
// of them saturated.
std::vector<PackedColor> randomPixels(const PictureShape& shape, std::mt19937& rng) {
    std::vector<PackedColor> pixels(static_cast<size_t>(shape.width) * shape.height);
    // One pixel in eight gets all three channels at 0xFF under a random top byte, so the saturated
    // index 63 occurs often. The rest are fully random.
    for (PackedColor& p : pixels) p = rng() % 8 == 0 ? rng() | 0x00FFFFFFu : static_cast<PackedColor>(rng());
    return pixels;
}

// Every lane width against the table walk, with the standard tables and
// with others. The cells past each row's end must stay untouched.
TEST(PictureCells, EveryLaneWidthMatchesTheTables) {
    const auto& shapes = kShapes;
    AttributeTables odd = buildAttributeTables();
    odd.fgAttrA[5] = 0x1234;  // any other table takes the table walk
    const AttributeTables tableSets[] = {buildAttributeTables(), odd};
    testing::LanesChoice choice;
    std::mt19937 rng(2026);
    for (const PictureShape& shape : shapes) {
        const std::vector<PackedColor> pixels = randomPixels(shape, rng);
        // Room for every row of groups at the shape's stride, plus eight spare cells at the end. A
        // write past the last row, or past a row's width into the stride gap, then shows.
        const size_t cellCount = static_cast<size_t>(shape.stride) * (shape.height / 2) + 8;
        for (const simd::Lanes lanes : testing::availableLanes()) {
            // choice.use must accept each lane width listed as available.
            ASSERT_TRUE(choice.use(lanes));
            for (const AttributeTables& tables : tableSets) {
                for (const bool oddPhase : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << shape.name << ", lanes " << simd::lanesName(lanes)
                                                      << (oddPhase ? ", odd" : ", even")
                                                      << (&tables == &tableSets[0] ? "" : ", other tables"));
                    std::vector<CHAR_INFO> expected(cellCount), got(cellCount);
                    // Both outputs start with the same filler, so a cell touched by only one side
                    // differs.
                    for (size_t i = 0; i < cellCount; ++i) {
                        expected[i].Char.UnicodeChar = got[i].Char.UnicodeChar = 0x5A5A;
                        expected[i].Attributes = got[i].Attributes = 0xA5A5;
                    }
                    referenceCells(pixels, shape.width, shape.height, tables, oddPhase, expected, shape.stride);
                    buildPictureCells(pixels.data(), shape.width, shape.height, tables, oddPhase, got.data(),
                                      shape.stride);
                    int mismatches = 0;
                    // Reports at most five differing cells per run.
                    for (size_t i = 0; i < cellCount && mismatches < 5; ++i) {
                        if (std::memcmp(&expected[i], &got[i], sizeof(CHAR_INFO)) != 0) {
                            ++mismatches;
                            ADD_FAILURE() << "cell " << i % shape.stride << ", row " << i / shape.stride << ": attributes "
                                          << std::hex << got[i].Attributes << ", expected " << expected[i].Attributes;
                        }
                    }
                }
            }
        }
    }
}

// What the eye sees of one pixel under both phases, channel by channel: its
// colour, white where both phases force it, the mean of the two where one
// does.
uint32_t seenReference(PackedColor pixel, bool oddWhite, bool evenWhite) {
    // A truncated mean per channel: a channel of 0x10 that is white in one phase only gives (255 +
    // 16) / 2 = 135. The top byte of the result stays 0.
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t c = (pixel >> (8 * k)) & 0xFFu;
        out |= (((oddWhite ? 255u : c) + (evenWhite ? 255u : c)) / 2) << (8 * k);
    }
    return out;
}

TEST(PictureCells, TrueColourAtEveryLaneWidthMatchesThePhaseMeans) {
    testing::LanesChoice choice;
    std::mt19937 rng(1215);
    for (const PictureShape& shape : kShapes) {
        const std::vector<PackedColor> pixels = randomPixels(shape, rng);
        const size_t cellCount = static_cast<size_t>(shape.stride) * (shape.height / 2) + 8;
        std::vector<TrueColorCell> expected(cellCount, TrueColorCell{0x5A5A5A5Au, 0xA5A5A5A5u});
        for (int32_t r = 0; r < shape.height / 2; ++r) {
            // x covers both pixels of every whole group; a last odd column or row gets no cell.
            for (int32_t x = 0; x < shape.width / 2 * 2; ++x) {
                const size_t at = static_cast<size_t>(shape.width) * (2 * r) + x;
                // For a right-hand pixel, at - 1 is its group's upper-left, whose flag level rules
                // the whole group.
                const uint32_t level = (pixels[at - x % 2] >> 24) & 3u;
                const bool left = x % 2 == 0;
                // Odd phase: UL and UR at level 3, LL from 2, LR from 1;
                // even phase: UL from 1, UR from 2, LL and LR at 3.
                const bool upperOdd = level >= 3, upperEven = level >= (left ? 1u : 2u);
                const bool lowerOdd = level >= (left ? 2u : 1u), lowerEven = level >= 3;
                // Cell x holds what is seen of the lower pixel and of the upper one.
                expected[static_cast<size_t>(shape.stride) * r + x] =
                    TrueColorCell{seenReference(pixels[at + shape.width], lowerOdd, lowerEven),
                                  seenReference(pixels[at], upperOdd, upperEven)};
            }
        }
        for (const simd::Lanes lanes : testing::availableLanes()) {
            ASSERT_TRUE(choice.use(lanes));
            SCOPED_TRACE(::testing::Message() << shape.name << ", lanes " << simd::lanesName(lanes));
            // Same filler as the expected cells, so untouched cells compare equal.
            std::vector<TrueColorCell> got(cellCount, TrueColorCell{0x5A5A5A5Au, 0xA5A5A5A5u});
            // The true-colour builder takes no tables and no phase; it yields both phases' mean in
            // one pass.
            buildTrueColorCells(pixels.data(), shape.width, shape.height, got.data(), shape.stride);
            int mismatches = 0;
            for (size_t i = 0; i < cellCount && mismatches < 5; ++i) {
                if (got[i].lower != expected[i].lower || got[i].upper != expected[i].upper) {
                    ++mismatches;
                    ADD_FAILURE() << "cell " << i % shape.stride << ", row " << i / shape.stride << ": " << std::hex
                                  << got[i].lower << "/" << got[i].upper << ", expected " << expected[i].lower << "/"
                                  << expected[i].upper;
                }
            }
        }
    }
}

}  // namespace
}  // namespace glyph
