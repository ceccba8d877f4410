// The --threads value every program shares.
#include <gtest/gtest.h>

#include <string>

#include "raster/render_workers.h"

namespace glyph {
namespace {

TEST(ThreadCount, WholeNumbersFromOneToTheLimitAreTaken) {
    for (const auto& [text, expected] : {std::pair<const char*, int32_t>{"1", 1}, {"4", 4}, {"64", 64}}) {
        int32_t count = 0;
        const auto refusal = parseThreadCount(text, count);
        // Counts above one are refused when the build has no worker threads, so there only "1" has
        // to be taken.
        if (expected > 1 && !workerThreadsAvailable()) {
            EXPECT_TRUE(refusal.has_value()) << text;
            continue;
        }
        EXPECT_FALSE(refusal.has_value()) << text;
        EXPECT_EQ(count, expected) << text;
    }
}

TEST(ThreadCount, AnythingElseIsRefusedByNameAndLeavesTheCount) {
    // "65" is one past the largest count taken; signs, spaces, fractions, suffixes and too many
    // digits are refused rather than trimmed.
    for (const char* text : {"", "0", "65", "-1", "+2", "2x", " 2", "1.5", "999999999999", "auto"}) {
        // Starting from 7 shows that a refused text leaves the count as it was.
        int32_t count = 7;
        const auto refusal = parseThreadCount(text, count);
        ASSERT_TRUE(refusal.has_value()) << '"' << text << '"';
        EXPECT_NE(refusal->find("--threads"), std::string::npos) << *refusal;
        // The refusal must quote the text in single quotes, so the user sees exactly what was
        // passed.
        EXPECT_NE(refusal->find(std::string("'") + text + "'"), std::string::npos) << *refusal;
        EXPECT_EQ(count, 7);
    }
}

}  // namespace
}  // namespace glyph
