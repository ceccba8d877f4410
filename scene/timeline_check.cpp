// Timeline block checks: exactly the fields of the row, each a decimal
// number of its kind inside its own range (so no value wraps and no scan
// reads a field from stale bytes), rows only after the "tl" line, clipping
// rows in increasing order with distances that make a projection (a
// positive far beyond a positive or unchanged near).
#include "scene/timeline_check.h"

#include <cmath>
#include <vector>

#include "scene/scene_parser.h"
#include "scene/script_fields.h"
#include "scene/script_syntax.h"

namespace glyph {

namespace {

struct FieldForm {
    const char* name;
    bool real;  // thousandths; otherwise a decimal integer in lowest to highest
    int64_t lowest;
    int64_t highest;
};

struct RowForm {
    const char* keyword;
    const char* wants;  // the fields, as the messages name them
    std::vector<FieldForm> fields;
};

constexpr int64_t kLastFrame = kMaxTimelineFrame;

const RowForm kLengthForm{"tl",
                          "the frame limit and the fixed-camera frame",
                          {{"frame limit", false, 1, kLastFrame}, {"fixed-camera frame", false, 0, kLastFrame}}};
const RowForm kClippingForm{"tc",
                            "a frame, a near and a far distance",
                            {{"clipping frame", false, 0, kLastFrame},
                             {"near distance", true, 0, 0},
                             {"far distance", true, 0, 0}}};
const RowForm kFlashForm{"tf",
                         "a first frame, a last frame and a flag word",
                         {{"first flash frame", false, 0, kLastFrame},
                          {"last flash frame", false, 0, kLastFrame},
                          {"flag word", false, 0, 4294967295LL}}};
const RowForm kOverlayForm{"to", "the overlay flag, 0 or 1", {{"overlay flag", false, 0, 1}}};

// Fields are quoted as written; a field the length of a line is cut.
std::string shown(std::string_view field) {
    constexpr size_t kShownBytes = 24;
    if (field.size() <= kShownBytes) return std::string(field);
    return std::string(field.substr(0, kShownBytes)) + "...";
}

std::optional<std::string> checkForm(std::string_view line, const RowForm& form) {
    const std::string keyword = std::string("\"") + form.keyword + "\"";
    const std::vector<std::string_view> fields = fieldsAfterKeyword(line, 2);
    for (size_t i = 0; i < form.fields.size(); ++i) {
        const FieldForm& want = form.fields[i];
        if (i >= fields.size())
            return keyword + " needs " + form.wants + "; the " + want.name + " is missing";
        const std::string_view field = fields[i];
        if (want.real) {
            switch (judgeRealField(field)) {
                case FieldVerdict::Fine: break;
                case FieldVerdict::NotANumber:
                    return std::string(want.name) + " \"" + shown(field) + "\" is not a decimal number";
                case FieldVerdict::OutOfRange:
                    return std::string(want.name) + " \"" + shown(field) + "\" is beyond the range of a float";
            }
            continue;
        }
        switch (judgeIntegerField(field, want.lowest, want.highest)) {
            case FieldVerdict::Fine: break;
            case FieldVerdict::NotANumber:
                return std::string(want.name) + " \"" + shown(field) + "\" is not a decimal integer";
            case FieldVerdict::OutOfRange:
                return std::string(want.name) + " " + shown(field) + " outside " + std::to_string(want.lowest) + " to " +
                       std::to_string(want.highest);
        }
    }
    if (fields.size() > form.fields.size()) {
        return keyword + " takes only " + form.wants + "; \"" + shown(fields[form.fields.size()]) +
               "\" is one field too many";
    }
    return std::nullopt;
}

}  // namespace

bool TimelineCheck::owns(const char* line) {
    return matchPrefix(line, "tl ", 3) || matchPrefix(line, "tc ", 3) || matchPrefix(line, "tf ", 3) ||
           matchPrefix(line, "to ", 3);
}

std::optional<std::string> TimelineCheck::check(std::string_view line, int32_t lineNumber) {
    // The loader scans the line where stale bytes follow its CR; the copy
    // scanned here ends at the CR, and every field is whole before it.
    const std::string text(line);
    if (text.compare(0, 3, "tl ") == 0) return checkLength(text);
    if (!opened_) return "\"" + text.substr(0, 2) + "\" line before the \"tl\" line";
    if (text.compare(0, 3, "tc ") == 0) return checkClipping(text, lineNumber);
    if (text.compare(0, 3, "tf ") == 0) return checkFlash(text);
    if (const auto fault = checkForm(text, kOverlayForm)) return fault;
    return checkOverlay();
}

std::optional<std::string> TimelineCheck::checkLength(const std::string& line) {
    if (opened_) return "a second \"tl\" line";
    opened_ = true;
    return checkForm(line, kLengthForm);
}

std::optional<std::string> TimelineCheck::checkClipping(const std::string& line, int32_t lineNumber) {
    if (const auto fault = checkForm(line, kClippingForm)) return fault;
    if (++clippingRows_ > kMaxTimelineRows) return "more than " + std::to_string(kMaxTimelineRows) + " \"tc\" lines";
    const TimelineFields fields = scanClippingLine(line.c_str());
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
    // A negative near keeps the one in force: an earlier row's, or the lens's,
    // which is known only at the end of the script.
    if (nearDistance > 0.0f) {
        nearInForce_ = nearDistance;
    } else if (!nearInForce_) {
        keptNear_.push_back({lineNumber, farDistance});
    } else if (!(farDistance > *nearInForce_)) {
        return "far distance not beyond the near distance in force, which this row keeps";
    }
    return std::nullopt;
}

std::optional<std::pair<int32_t, std::string>> TimelineCheck::finish(std::optional<float> lensNear) const {
    if (!lensNear) return std::nullopt;
    for (const KeptNear& row : keptNear_) {
        if (!(row.farDistance > *lensNear)) {
            return std::make_pair(row.line,
                                  std::string("far distance not beyond the lens's near distance, which this row keeps"));
        }
    }
    return std::nullopt;
}

std::optional<std::string> TimelineCheck::checkFlash(const std::string& line) {
    if (const auto fault = checkForm(line, kFlashForm)) return fault;
    if (++flashRows_ > kMaxTimelineRows) return "more than " + std::to_string(kMaxTimelineRows) + " \"tf\" lines";
    const TimelineFields fields = scanFlashLine(line.c_str());
    if (fields.second < fields.first)
        return "flash frames " + std::to_string(fields.first) + " to " + std::to_string(fields.second) +
               " not in increasing order";
    return std::nullopt;
}

std::optional<std::string> TimelineCheck::checkOverlay() {
    if (overlaySet_) return "a second \"to\" line";
    overlaySet_ = true;
    return std::nullopt;
}

}  // namespace glyph
