// The parser's checks for the timeline block: "tl", "tc", "tf" and "to"
// lines, checked one at a time against what the block has declared so far.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // The reason the line is refused, or nothing. The line is judged on its
    // own bytes (CR included, LF not), never on what a longer line before
    // it left in the loader's buffer.
    std::optional<std::string> check(std::string_view line, int32_t lineNumber);
    // After the last line, with the near distance of the lens in force (the
    // last "c" line's), when the script has one: the first clipping row that
    // keeps that near distance with a far one not beyond it, and its line.
    std::optional<std::pair<int32_t, std::string>> finish(std::optional<float> lensNear) const;

private:
    std::optional<std::string> checkLength(const std::string& line);
    std::optional<std::string> checkClipping(const std::string& line, int32_t lineNumber);
    std::optional<std::string> checkFlash(const std::string& line);
    std::optional<std::string> checkOverlay();

    bool opened_ = false;
    bool overlaySet_ = false;
    int32_t clippingRows_ = 0;
    int32_t flashRows_ = 0;
    int32_t lastClippingFrame_ = 0;
    // Rows whose far distance must lie beyond the lens's near one: those
    // before any row that sets a near distance of its own.
    struct KeptNear {
        int32_t line;
        float farDistance;
    };
    std::vector<KeptNear> keptNear_;
    std::optional<float> nearInForce_;  // the last row's that set one
};

}  // namespace glyph
