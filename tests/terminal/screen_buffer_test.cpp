// The in-memory screen buffer: the block copy of WriteConsoleOutputA with
// its clipping, the same copy for true-colour cells, which of the two a cell
// shows, and resizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vt/screen_buffer.h"

namespace glyph::term {
namespace {

// A 6 x 4 source whose cells are the letters 'a' onwards, row by row.
std::vector<CHAR_INFO> letterSource() {
    // 24 cells laid out as 6 columns by 4 rows, row by row, so index y * 6 + x holds the letter
    // 'a' + y * 6 + x; the tests pass COORD{6, 4} as this source's size.
    std::vector<CHAR_INFO> cells(24);
    for (int i = 0; i < 24; ++i) {
        cells[i].Char.AsciiChar = static_cast<char>('a' + i);
        // Each cell's attributes are its own index, so no two source cells share attributes.
        cells[i].Attributes = static_cast<WORD>(i);
    }
    return cells;
}

// The same letters as true-colour cells, the letter in the lower colour.
std::vector<TrueColorCell> trueLetterSource() {
    std::vector<TrueColorCell> cells(24);
    // The letter goes in lower and upper stays 0; rowsOf reads lower back to name the cell.
    for (int i = 0; i < 24; ++i) cells[i] = TrueColorCell{static_cast<uint32_t>('a' + i), 0};
    return cells;
}

// The buffer's glyphs, one string per row, '.' for a blank; a cell that
// shows a true-colour cell gives its letter in upper case.
std::vector<std::string> rowsOf(const ScreenBuffer& buffer) {
    std::vector<std::string> rows;
    for (int y = 0; y < buffer.rows(); ++y) {
        std::string row;
        for (int x = 0; x < buffer.columns(); ++x) {
            // Cells are kept row-major, columns() wide.
            const int at = y * buffer.columns() + x;
            // trueColorMarks() is null until a true-colour write happens, so a console-only buffer
            // skips the lookup; a nonzero mark means the cell shows its true-colour cell.
            if (buffer.trueColorMarks() != nullptr && buffer.trueColorMarks()[at] != 0) {
                // A cell holding 'c' in lower prints as 'C'.
                row.push_back(static_cast<char>(buffer.trueColorCells()[at].lower - 'a' + 'A'));
                continue;
            }
            const char c = buffer.cells()[at].Char.AsciiChar;
            // A fresh buffer's cells read as spaces, which print as '.'.
            row.push_back(c == ' ' ? '.' : c);
        }
        rows.push_back(row);
    }
    return rows;
}

// One block copy into a fresh 5 x 3 buffer from the 6 x 4 letter source.
struct CopyCase {
    const char* name;
    // The source cell that is copied to the region's top-left corner.
    COORD origin;
    // The target rectangle in the buffer, with inclusive corners, which the write may clip.
    SMALL_RECT region;
    // What the write leaves in region afterwards; the cases that write nothing expect {0, 0, -1,
    // -1}.
    SMALL_RECT written;
    std::vector<std::string> rows;  // of a 5 x 3 buffer
};

// For example, in "past the left and top edges" the region {-2, -1, 1, 1} loses two columns and
// one row. The copy then starts at source (2, 1), letter 'i', and lands in {0, 0, 1, 1} as "ij"
// over "op".
TEST(ScreenBufferWrite, CopiesAndClipsLikeTheConsole) {
    const CopyCase cases[] = {
        {"whole buffer from the source's corner", {0, 0}, {0, 0, 4, 2}, {0, 0, 4, 2}, {"abcde", "ghijk", "mnopq"}},
        {"inner rectangle", {0, 0}, {1, 1, 2, 2}, {1, 1, 2, 2}, {".....", ".ab..", ".gh.."}},
        {"from inside the source", {2, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}, {"ij...", ".....", "....."}},
        {"past the right and bottom edges", {0, 0}, {3, 1, 9, 9}, {3, 1, 4, 2}, {".....", "...ab", "...gh"}},
        {"past the left and top edges", {0, 0}, {-2, -1, 1, 1}, {0, 0, 1, 1}, {"ij...", "op...", "....."}},
        {"wider than the source holds", {4, 0}, {0, 0, 4, 0}, {0, 0, 1, 0}, {"ef...", ".....", "....."}},
        {"entirely outside", {0, 0}, {7, 0, 9, 2}, {0, 0, -1, -1}, {".....", ".....", "....."}},
        {"corners reversed", {0, 0}, {3, 2, 1, 0}, {0, 0, -1, -1}, {".....", ".....", "....."}},
    };
    const std::vector<CHAR_INFO> source = letterSource();
    const std::vector<TrueColorCell> trueSource = trueLetterSource();
    for (const bool trueColor : {false, true}) {
        for (const CopyCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (trueColor ? ", true colour" : ""));
            // Each case gets a fresh buffer, so no case sees another's cells.
            ScreenBuffer buffer(5, 3);
            // The region is copied because the write clips it in place.
            SMALL_RECT region = c.region;
            // Even a copy that writes nothing, such as "entirely outside" or "corners reversed",
            // returns true; only malformed sources are refused.
            EXPECT_TRUE(trueColor ? buffer.writeTrueColor(trueSource.data(), COORD{6, 4}, c.origin, region)
                                   : buffer.write(source.data(), COORD{6, 4}, c.origin, region));
            EXPECT_EQ(region.Left, c.written.Left);
            EXPECT_EQ(region.Top, c.written.Top);
            EXPECT_EQ(region.Right, c.written.Right);
            EXPECT_EQ(region.Bottom, c.written.Bottom);
            std::vector<std::string> expected = c.rows;
            // rowsOf prints true-colour cells in upper case, so the expectation is raised to
            // match.
            if (trueColor) {
                for (std::string& row : expected) {
                    for (char& letter : row) letter = letter == '.' ? '.' : static_cast<char>(letter - 'a' + 'A');
                }
            }
            EXPECT_EQ(rowsOf(buffer), expected);
        }
    }
}

// A cell shows whichever of its console and true-colour cells was written
// last; a resize keeps both kinds.
TEST(ScreenBufferWrite, LastWriteDecidesWhichKindACellShows) {
    const std::vector<CHAR_INFO> source = letterSource();
    const std::vector<TrueColorCell> trueSource = trueLetterSource();
    ScreenBuffer buffer(5, 3);
    SMALL_RECT region{0, 0, 4, 2};
    // This fills all 15 cells: "abcde", "ghijk", "mnopq".
    buffer.write(source.data(), COORD{6, 4}, COORD{0, 0}, region);
    // Console writes alone give no marks.
    EXPECT_EQ(buffer.trueColorMarks(), nullptr);
    region = SMALL_RECT{1, 0, 3, 2};
    // Columns 1 to 3 now show true-colour A-C, G-I and M-O.
    buffer.writeTrueColor(trueSource.data(), COORD{6, 4}, COORD{0, 0}, region);
    region = SMALL_RECT{2, 1, 4, 1};
    // Origin {0, 3} is source row 3, "stu", written over row 1 columns 2 to 4; column 1 of that
    // row keeps its true-colour G.
    buffer.write(source.data(), COORD{6, 4}, COORD{0, 3}, region);
    EXPECT_EQ(rowsOf(buffer), (std::vector<std::string>{"aABCe", "gGstu", "mMNOq"}));
    // Shrinking to 3 columns keeps the top-left overlap with each cell's kind, and the new fourth
    // row is blank.
    ASSERT_TRUE(buffer.resize(3, 4));
    EXPECT_EQ(rowsOf(buffer), (std::vector<std::string>{"aAB", "gGs", "mMN", "..."}));
}

TEST(ScreenBufferWrite, MalformedSourceIsRefusedWithoutEffect) {
    struct Refused {
        const char* name;
        bool nullSource;
        COORD size;
        COORD origin;
    };
    // Both writes refuse each of these: a null source, a zero or negative size, an origin at or
    // past the source's edge (x 6 on a 6-wide source), or a negative origin.
    const Refused cases[] = {
        {"no source", true, {6, 4}, {0, 0}},       {"empty source", false, {0, 4}, {0, 0}},
        {"negative size", false, {6, -1}, {0, 0}}, {"origin past the source", false, {6, 4}, {6, 0}},
        {"negative origin", false, {6, 4}, {0, -1}},
    };
    const std::vector<CHAR_INFO> source = letterSource();
    const std::vector<TrueColorCell> trueSource = trueLetterSource();
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBuffer buffer(5, 3);
        SMALL_RECT region{0, 0, 4, 2};
        EXPECT_FALSE(buffer.write(c.nullSource ? nullptr : source.data(), c.size, c.origin, region));
        EXPECT_FALSE(buffer.writeTrueColor(c.nullSource ? nullptr : trueSource.data(), c.size, c.origin, region));
        // A refused write leaves every cell blank.
        EXPECT_EQ(rowsOf(buffer), (std::vector<std::string>{".....", ".....", "....."}));
    }
}

TEST(ScreenBufferResize, KeepsTheOverlapAndBlanksTheRest) {
    const std::vector<CHAR_INFO> source = letterSource();
    ScreenBuffer buffer(5, 3);
    SMALL_RECT region{0, 0, 4, 2};
    buffer.write(source.data(), COORD{6, 4}, COORD{0, 0}, region);

    // At 3 columns by 4 rows, the top-left 3 x 3 of the old cells stays and row 3 is new.
    ASSERT_TRUE(buffer.resize(3, 4));
    EXPECT_EQ(rowsOf(buffer), (std::vector<std::string>{"abc", "ghi", "mno", "..."}));
    // Index 9 is x 0 of the new row 3 (3 columns times 3 rows); a new cell gets a red, green and
    // blue foreground.
    EXPECT_EQ(buffer.cells()[9].Attributes, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);

    // Zero or negative sizes and 32767 x 32767 are refused, and the 3 x 4 size stays.
    for (const COORD bad : {COORD{0, 4}, COORD{3, 0}, COORD{-1, 4}, COORD{32767, 32767}}) {
        EXPECT_FALSE(buffer.resize(bad.X, bad.Y));
        EXPECT_EQ(buffer.columns(), 3);
        EXPECT_EQ(buffer.rows(), 4);
    }
}

}  // namespace
}  // namespace glyph::term
