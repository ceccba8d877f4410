// Timeline block checks: every field present and in range, rows only after
// the "tl" line, clipping rows in increasing order with distances that make
// a projection (a positive far beyond a positive or unchanged near).
#include "scene/timeline_check.h"

#include <cmath>

#include "scene/scene_loader.h"
#include "scene/script_fields.h"

namespace glyph {

namespace {

bool frameInRange(int32_t frame) { return frame >= 0 && frame <= kMaxTimelineFrame; }

std::string frameRange() { return " outside 0 to " + std::to_string(kMaxTimelineFrame); }

}  // namespace

bool TimelineCheck::owns(const char* line) {
    return matchPrefix(line, "tl ", 3) || matchPrefix(line, "tc ", 3) || matchPrefix(line, "tf ", 3);
}

std::optional<std::string> TimelineCheck::check(const char* line) {
    if (matchPrefix(line, "tl ", 3)) return checkLength(line);
    if (!opened_) return std::string("\"") + line[0] + line[1] + "\" line before the \"tl\" line";
    if (matchPrefix(line, "tc ", 3)) return checkClipping(line);
    return checkFlash(line);
}

std::optional<std::string> TimelineCheck::checkLength(const char* line) {
    if (opened_) return "a second \"tl\" line";
    opened_ = true;
    const TimelineFields fields = scanTimelineLengthLine(line);
    if (fields.fieldsRead != 2) return "\"tl\" needs the frame limit and the fixed-camera frame";
    if (fields.first < 1 || fields.first > kMaxTimelineFrame)
        return "frame limit " + std::to_string(fields.first) + " outside 1 to " + std::to_string(kMaxTimelineFrame);
    if (!frameInRange(fields.second)) return "fixed-camera frame " + std::to_string(fields.second) + frameRange();
    return std::nullopt;
}

std::optional<std::string> TimelineCheck::checkClipping(const char* line) {
    const TimelineFields fields = scanClippingLine(line);
    if (fields.fieldsRead != 3) return "\"tc\" needs a frame, a near and a far distance";
    if (++clippingRows_ > kMaxTimelineRows) return "more than " + std::to_string(kMaxTimelineRows) + " \"tc\" lines";
    if (!frameInRange(fields.first)) return "clipping frame " + std::to_string(fields.first) + frameRange();
    if (clippingRows_ > 1 && fields.first <= lastClippingFrame_)
        return "clipping frame " + std::to_string(fields.first) + " not after the previous row's " +
               std::to_string(lastClippingFrame_);
    lastClippingFrame_ = fields.first;
    const float nearDistance = fromThousandths(fields.nearDistance);
    const float farDistance = fromThousandths(fields.farDistance);
    if (!std::isfinite(nearDistance) || !std::isfinite(farDistance)) return "clipping distance not a finite number";
    if (nearDistance == 0.0f) return "near distance 0 (negative keeps the near distance in force)";
    if (!(farDistance > 0.0f) || (nearDistance > 0.0f && !(farDistance > nearDistance)))
        return "far distance not beyond the near distance";
    return std::nullopt;
}

std::optional<std::string> TimelineCheck::checkFlash(const char* line) {
    const TimelineFields fields = scanFlashLine(line);
    if (fields.fieldsRead != 3) return "\"tf\" needs a first frame, a last frame and a flag word";
    if (++flashRows_ > kMaxTimelineRows) return "more than " + std::to_string(kMaxTimelineRows) + " \"tf\" lines";
    if (!frameInRange(fields.first) || !frameInRange(fields.second) || fields.second < fields.first)
        return "flash frames " + std::to_string(fields.first) + " to " + std::to_string(fields.second) +
               " not an ordered range in 0 to " + std::to_string(kMaxTimelineFrame);
    return std::nullopt;
}

}  // namespace glyph
