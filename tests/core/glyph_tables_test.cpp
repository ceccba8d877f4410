// The block glyph tables against the code points and names the standard
// gives them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/glyph_tables.h"

namespace glyph {
namespace {

// A pattern from a character name's cell digits: 1 and 2 the top row, left
// to right, then each row below.
uint32_t patternOfCells(const std::string& cells) {
    uint32_t pattern = 0;
    // Digit n sets bit n - 1, so "135" gives 1 | 4 | 16 = 21 and the empty string gives 0.
    for (const char cell : cells) pattern |= 1u << (cell - '1');
    return pattern;
}

TEST(GlyphTables, QuadrantsAreTheBlockElements) {
    // Upper left 1, upper right 2, lower left 4, lower right 8.
    const struct {
        uint32_t pattern;
        char32_t codePoint;
    } cases[] = {
        {0, U' '},         {1, U'\u2598'},  {2, U'\u259D'},  {3, U'\u2580'},  {4, U'\u2596'},  {5, U'\u258C'},
        {6, U'\u259E'},    {7, U'\u259B'},  {8, U'\u2597'},  {9, U'\u259A'},  {10, U'\u2590'}, {11, U'\u259C'},
        {12, U'\u2584'},   {13, U'\u2599'}, {14, U'\u259F'}, {15, U'\u2588'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyphCodePoint(GlyphMode::Quadrant, c.pattern), c.codePoint) << c.pattern;
    }
    // Half mode uses the quadrant bit layout: 0b1100 covers both lower cells and gets the code
    // point of quadrant pattern 12, and 0b0011 gets that of pattern 3.
    EXPECT_EQ(glyphCodePoint(GlyphMode::Half, 0b1100), U'\u2584');
    EXPECT_EQ(glyphCodePoint(GlyphMode::Half, 0b0011), U'\u2580');
}

// Cells 1 and 2 are the top row, 3 and 4 the middle row, and 5 and 6 the bottom row; the 60 names
// cover all 64 patterns except the four checked after the loop.
TEST(GlyphTables, SextantsFollowTheirNames) {
    // BLOCK SEXTANT-n of U+1FB00 to U+1FB3B, in code point order.
    const char* const names[] = {
        "1",    "2",    "12",    "3",    "13",   "23",    "123",   "4",    "14",   "24",    "124",  "34",
        "134",  "234",  "1234",  "5",    "15",   "25",    "125",   "35",   "235",  "1235",  "45",   "145",
        "245",  "1245", "345",   "1345", "2345", "12345", "6",     "16",   "26",   "126",   "36",   "136",
        "236",  "1236", "46",    "146",  "1246", "346",   "1346",  "2346", "12346", "56",   "156",  "256",
        "1256", "356",  "1356",  "2356", "12356", "456",  "1456",  "2456", "12456", "3456", "13456", "23456",
    };
    // The code point advances once per name, so the list must stay in code point order with no
    // gaps.
    char32_t codePoint = U'\U0001FB00';
    for (const char* name : names) {
        EXPECT_EQ(glyphCodePoint(GlyphMode::Sextant, patternOfCells(name)), codePoint) << name;
        ++codePoint;
    }
    // The empty pattern is a space; the left column, the right column and the full block reuse the
    // code points of quadrant patterns 5, 10 and 15.
    EXPECT_EQ(glyphCodePoint(GlyphMode::Sextant, 0), U' ');
    EXPECT_EQ(glyphCodePoint(GlyphMode::Sextant, patternOfCells("135")), U'\u258C');
    EXPECT_EQ(glyphCodePoint(GlyphMode::Sextant, patternOfCells("246")), U'\u2590');
    EXPECT_EQ(glyphCodePoint(GlyphMode::Sextant, patternOfCells("123456")), U'\u2588');
}

// The octants run in pattern order, so with the order checked, the names on
// each side of every left-out pattern pin the whole range.
TEST(GlyphTables, OctantsFollowTheirNames) {
    // Cells run from 1 and 2 on the top row down to 7 and 8 on the bottom row, so "13" is the
    // upper-left quarter.
    const struct {
        const char* cells;
        char32_t codePoint;
    } named[] = {
        {"3", U'\U0001CD00'},       {"23", U'\U0001CD01'},      {"4", U'\U0001CD03'},
        {"14", U'\U0001CD04'},      {"124", U'\U0001CD05'},     {"234", U'\U0001CD08'},
        {"5", U'\U0001CD09'},       {"25", U'\U0001CD0B'},      {"125", U'\U0001CD0C'},
        {"135", U'\U0001CD0D'},     {"12345", U'\U0001CD17'},   {"6", U'\U0001CD18'},
        {"1236", U'\U0001CD1F'},    {"146", U'\U0001CD20'},     {"23456", U'\U0001CD35'},
        {"17", U'\U0001CD36'},      {"12347", U'\U0001CD44'},   {"157", U'\U0001CD45'},
        {"357", U'\U0001CD48'},     {"2357", U'\U0001CD49'},    {"1457", U'\U0001CD4C'},
        {"12457", U'\U0001CD4D'},   {"23457", U'\U0001CD50'},   {"67", U'\U0001CD51'},
        {"1234567", U'\U0001CD70'}, {"18", U'\U0001CD71'},      {"12348", U'\U0001CD7F'},
        {"58", U'\U0001CD80'},      {"368", U'\U0001CD93'},     {"2368", U'\U0001CD94'},
        {"1468", U'\U0001CD97'},    {"12468", U'\U0001CD98'},   {"23468", U'\U0001CD9B'},
        {"568", U'\U0001CD9C'},     {"1234568", U'\U0001CDAB'}, {"178", U'\U0001CDAC'},
        {"1234678", U'\U0001CDDA'}, {"15678", U'\U0001CDDB'},   {"35678", U'\U0001CDDE'},
        {"235678", U'\U0001CDDF'},  {"145678", U'\U0001CDE2'},  {"1245678", U'\U0001CDE3'},
        {"1345678", U'\U0001CDE4'}, {"2345678", U'\U0001CDE5'},
    };
    // For example, pattern 4 ("3") and pattern 6 ("23") sit on adjacent code points because
    // pattern 5 ("13") is the upper-left quadrant from the older list.
    for (const auto& n : named) {
        EXPECT_EQ(glyphCodePoint(GlyphMode::Octant, patternOfCells(n.cells)), n.codePoint) << n.cells;
    }
    // Patterns of older characters: the quarters and three quarters, the
    // one-eighth-wide quarters, the quadrants, halves, space and full block.
    const struct {
        const char* cells;
        char32_t codePoint;
    } older[] = {
        {"", U' '},               {"1", U'\U0001CEA8'},    {"2", U'\U0001CEAB'},   {"12", U'\U0001FB82'},
        {"35", U'\U0001FBE6'},    {"46", U'\U0001FBE7'},   {"123456", U'\U0001FB85'}, {"7", U'\U0001CEA3'},
        {"8", U'\U0001CEA0'},     {"78", U'\u2582'},       {"345678", U'\u2586'},  {"13", U'\u2598'},
        {"24", U'\u259D'},        {"1234", U'\u2580'},     {"57", U'\u2596'},      {"1357", U'\u258C'},
        {"2457", U'\u259E'},      {"123457", U'\u259B'},   {"68", U'\u2597'},      {"1368", U'\u259A'},
        {"2468", U'\u2590'},      {"123468", U'\u259C'},   {"5678", U'\u2584'},    {"135678", U'\u2599'},
        {"245678", U'\u259F'},    {"12345678", U'\u2588'},
    };
    // These 26 patterns map outside the octant range, which leaves 256 - 26 = 230 patterns for it.
    for (const auto& o : older) {
        EXPECT_EQ(glyphCodePoint(GlyphMode::Octant, patternOfCells(o.cells)), o.codePoint) << o.cells;
    }
    char32_t previous = 0;
    int octants = 0;
    // The range U+1CD00 to U+1CDE5 holds 0xE6 = 230 code points, so 230 strictly rising hits mean
    // each code point is used exactly once, in ascending pattern order.
    for (uint32_t pattern = 0; pattern < 256; ++pattern) {
        const char32_t codePoint = glyphCodePoint(GlyphMode::Octant, pattern);
        if (codePoint < U'\U0001CD00' || codePoint > U'\U0001CDE5') continue;
        EXPECT_GT(codePoint, previous) << pattern;
        previous = codePoint;
        ++octants;
    }
    EXPECT_EQ(octants, 230);
}

// A set size equal to the pattern count means no two patterns of one mode share a code point; Half
// mode is not checked here.
TEST(GlyphTables, EveryPatternHasItsOwnGlyph) {
    for (const GlyphMode mode : {GlyphMode::Quadrant, GlyphMode::Sextant, GlyphMode::Octant}) {
        std::set<char32_t> seen;
        for (uint32_t pattern = 0; pattern < glyphPatternCountOf(mode); ++pattern) {
            seen.insert(glyphCodePoint(mode, pattern));
        }
        EXPECT_EQ(seen.size(), glyphPatternCountOf(mode));
    }
}

TEST(GlyphTables, Utf8OfEachLength) {
    // There is one case per UTF-8 length: U+00E9 splits into 00011 and 101001, giving 0xC0 | 0x03
    // = 0xC3 and 0x80 | 0x29 = 0xA9.
    const struct {
        char32_t codePoint;
        const char* bytes;
    } cases[] = {
        {U' ', " "}, {U'\u00E9', "\xC3\xA9"}, {U'\u2584', "\xE2\x96\x84"}, {U'\U0001FB00', "\xF0\x9F\xAC\x80"},
        {U'\U0001CD00', "\xF0\x9C\xB4\x80"},
    };
    for (const auto& c : cases) {
        // The string is built from the returned length because out has room only for the four
        // bytes of the longest case.
        char out[4];
        const int32_t length = encodeUtf8(c.codePoint, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.bytes);
    }
}

}  // namespace
}  // namespace glyph
