// The presenter: attribute tables, dither phases and flag levels.
#include <gtest/gtest.h>

#include <memory>

#include "app/renderer.h"
#include "console/presenter.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

struct TableRow {
    int index;
    uint32_t fgA, bgA, fgB, bgB;
};

TEST(AttributeTables, TellingRows) {
    const TableRow rows[] = {
        {0, 0x00, 0x00, 0x00, 0x00},  {1, 0x04, 0x40, 0x04, 0x40},  {2, 0x04, 0x40, 0x0C, 0xC0},
        {3, 0x0C, 0xC0, 0x0C, 0xC0},  {7, 0x06, 0x60, 0x0E, 0xE0},  {21, 0x07, 0x70, 0x07, 0x70},
        {42, 0x07, 0x70, 0x0F, 0xF0}, {48, 0x09, 0x90, 0x09, 0x90}, {63, 0x0F, 0xF0, 0x0F, 0xF0},
    };
    auto r = std::make_unique<Renderer>();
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
    auto r = std::make_unique<Renderer>();
    for (int i = 0; i < 64; ++i) {
        const int lv[3] = {i & 3, (i >> 2) & 3, (i >> 4) & 3};
        const int lit = (lv[0] > 0) + (lv[1] > 0) + (lv[2] > 0);
        const int sum = lv[0] + lv[1] + lv[2];
        const double mean = lit ? static_cast<double>(sum) / lit : 0.0;
        SCOPED_TRACE(i);
        EXPECT_EQ((r->tables.fgAttrA[i] & 0x08) != 0, mean > 2.0);
        EXPECT_EQ((r->tables.fgAttrB[i] & 0x08) != 0, mean > 1.5);
        EXPECT_EQ(r->tables.bgAttrA[i], r->tables.fgAttrA[i] << 4);
        EXPECT_EQ(r->tables.bgAttrB[i], r->tables.fgAttrB[i] << 4);
        const uint32_t colour = (lv[0] ? 4u : 0u) | (lv[1] ? 2u : 0u) | (lv[2] ? 1u : 0u);
        EXPECT_EQ(r->tables.fgAttrA[i] & 7u, colour);
    }
}

class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void fill(PackedColor c) {
        for (PackedColor& p : r->target.frame) p = c;
    }
    // Attributes of the two cells of group (p, row) after one present.
    std::pair<WORD, WORD> presentGroup(int p, int row) {
        r->present();
        const auto& cells = fake::platform().lastCells;
        return {cells[80 * row + 2 * p].Attributes, cells[80 * row + 2 * p + 1].Attributes};
    }
    std::unique_ptr<Renderer> r = std::make_unique<Renderer>();
};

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

struct GroupCase {
    const char* name;
    PackedColor ul, ur, ll, lr;
    WORD oddLeft, oddRight, evenLeft, evenRight;
};

TEST_F(PresenterTest, GroupsInBothPhases) {
    const PackedColor blue = 0x000000FF, grey = 0x00808080;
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
        r->presentCount = 0;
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
    for (int i = 0; i < 8000; ++i) r->target.frame[i] = static_cast<PackedColor>(i * 2654435761u);
    std::vector<std::vector<WORD>> seen;
    for (int i = 0; i < 4; ++i) {
        r->present();
        std::vector<WORD> attrs;
        for (const CHAR_INFO& c : fake::platform().lastCells) attrs.push_back(c.Attributes);
        seen.push_back(attrs);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0], seen[2]);
    EXPECT_EQ(seen[1], seen[3]);
    std::vector<CHAR_INFO> odd(4000), even(4000);
    buildCells(r->target.frame, r->tables, true, odd.data());
    buildCells(r->target.frame, r->tables, false, even.data());
    for (int i = 0; i < 4000; ++i) {
        ASSERT_EQ(odd[i].Attributes, seen[0][i]);
        ASSERT_EQ(even[i].Attributes, seen[1][i]);
    }
}

}  // namespace
}  // namespace glyph
