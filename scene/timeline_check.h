// The validator's part for the timeline block: "tl", "tc" and "tf" lines,
// checked one at a time against what the block has declared so far.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace glyph {

// The largest frame number a timeline may name: about 46 days at 25 frames
// per second, far from where the frame counter could overflow.
constexpr int32_t kMaxTimelineFrame = 100000000;
// Rows per table; the renderer walks them on every frame.
constexpr int32_t kMaxTimelineRows = 4096;

class TimelineCheck {
public:
    // True for the lines this check owns.
    static bool owns(const char* line);
    // The reason the line is refused, or nothing.
    std::optional<std::string> check(const char* line);

private:
    std::optional<std::string> checkLength(const char* line);
    std::optional<std::string> checkClipping(const char* line);
    std::optional<std::string> checkFlash(const char* line);

    bool opened_ = false;
    int32_t clippingRows_ = 0;
    int32_t flashRows_ = 0;
    int32_t lastClippingFrame_ = 0;
};

}  // namespace glyph
