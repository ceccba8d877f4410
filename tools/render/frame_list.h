// The frame-list syntax of the offline tools: comma-separated numbers and
// ranges with an optional step ("0,366,1000-1010,0-7200/100"), turned into
// the sorted, de-duplicated frame numbers to render.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyph::tools {

// Five-digit file names bound the numbers a list may name.
constexpr int32_t kHighestListedFrame = 99999;

struct FrameList {
    std::vector<int32_t> frames;  // ascending, no repeats; empty on error
    std::string error;            // names the offending item; empty on success
};

FrameList parseFrameList(std::string_view text);

}  // namespace glyph::tools
