// The frame-list syntax: what each form expands to, and the refusals.
#include <gtest/gtest.h>

#include "tools/render/frame_list.h"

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
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FrameList list = parseFrameList(c.text);
        EXPECT_EQ(list.error, "");
        EXPECT_EQ(list.frames, c.frames);
    }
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
