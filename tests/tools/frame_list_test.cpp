// The frame-list syntax: what each form expands to, and the refusals.
#include <gtest/gtest.h>

#include "tools/render/frame_list.h"

#include <random>
#include <set>
#include <string>

namespace glyph::tools {
namespace {

struct ValidCase {
    const char* text;
    std::vector<int32_t> frames;
};

TEST(FrameList, ExpandsSortsAndDropsRepeats) {
    const ValidCase cases[] = {
        {"0", {0}},
        {"7200", {7200}},
        {"3,1,2", {1, 2, 3}},
        {"5,5,5", {5}},
        {"10-13", {10, 11, 12, 13}},
        {"4-4", {4}},
        {"0-10/5", {0, 5, 10}},
        {"0-11/5", {0, 5, 10}},  // the end is not forced into the list
        {"3-4/10", {3}},
        {"8,0-10/4,9", {0, 4, 8, 9}},  // overlapping items merge
        {"0,366,1000-1002,0-7200/3600", {0, 366, 1000, 1001, 1002, 3600, 7200}},
        {"99999", {99999}},
        {"007", {7}},
        {"0-20/5,10-30/5,3-13/5,12", {0, 3, 5, 8, 10, 12, 13, 15, 20, 25, 30}},  // runs of one step merge
        {"99990-99999/4,99995-99999/2", {99990, 99994, 99995, 99997, 99998, 99999}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FrameList list = parseFrameList(c.text);
        EXPECT_EQ(list.error, "");
        EXPECT_EQ(list.frames, c.frames);
    }
}

// Random lists of overlapping ranges, steps and numbers against a plain
// expansion: the merging of ranges must never drop or add a frame.
TEST(FrameList, MatchesAPlainExpansion) {
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        std::set<int32_t> expected;
        const int items = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < items; ++i) {
            if (i > 0) text += ',';
            const int32_t from = static_cast<int32_t>(random() % 60);
            if (random() % 4 == 0) {
                text += std::to_string(from);
                expected.insert(from);
                continue;
            }
            const int32_t to = from + static_cast<int32_t>(random() % 40);
            const int32_t step = 1 + static_cast<int32_t>(random() % 6);
            text += std::to_string(from) + "-" + std::to_string(to) + "/" + std::to_string(step);
            for (int32_t n = from; n <= to; n += step) expected.insert(n);
        }
        SCOPED_TRACE(text);
        const FrameList list = parseFrameList(text);
        EXPECT_EQ(list.error, "");
        EXPECT_EQ(list.frames, std::vector<int32_t>(expected.begin(), expected.end()));
    }
}

// The longest argument Linux passes (128 KiB), every item the whole range:
// this must finish at once in a bounded amount of memory.
TEST(FrameList, LongListsOfWholeRangesStayCheap) {
    std::string text = "0-99999";
    while (text.size() < 128 * 1024) text += ",0-99999";
    const FrameList list = parseFrameList(text);
    EXPECT_EQ(list.error, "");
    ASSERT_EQ(list.frames.size(), 100000u);
    EXPECT_EQ(list.frames.front(), 0);
    EXPECT_EQ(list.frames.back(), 99999);
}

struct BadCase {
    const char* text;
    const char* messagePart;  // the message must name the problem
};

TEST(FrameList, RefusesMalformedItemsNamingThem) {
    const BadCase cases[] = {
        {"", "empty"},
        {"1,,2", "empty item"},
        {"1,", "empty item"},
        {",1", "empty item"},
        {"abc", "'abc'"},
        {"-5", "'-5'"},
        {"5-", "'5-'"},
        {"1-2-3", "'1-2-3'"},
        {"10-5", "backwards"},
        {"0-10/0", "step"},
        {"0-10/", "step"},
        {"0-10/x", "step"},
        {"7/2", "step"},
        {"100000", "'100000'"},
        {"0-100000", "'0-100000'"},
        {"99999999999999999999", "'99999999999999999999'"},
        {" 1", "' 1'"},
        {"1.5", "'1.5'"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FrameList list = parseFrameList(c.text);
        EXPECT_TRUE(list.frames.empty());
        EXPECT_NE(list.error.find(c.messagePart), std::string::npos) << list.error;
    }
}

}  // namespace
}  // namespace glyph::tools
