// Parses frame lists strictly: every item must be a number, a range "A-B"
// with A <= B, or a stepped range "A-B/S" with S >= 1; anything else is
// refused with the item quoted, so a typo never renders the wrong frames.
#include "tools/render/frame_list.h"

#include <algorithm>

namespace glyph::tools {

namespace {

// A whole string of decimal digits within 0..kHighestListedFrame.
bool parseNumber(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int64_t v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        if (v > kHighestListedFrame) return false;
    }
    value = static_cast<int32_t>(v);
    return true;
}

std::string itemError(std::string_view item, const char* reason) {
    return "bad frame list item '" + std::string(item) + "': " + reason;
}

// Appends the frames of one item, or returns a message.
std::string expandItem(std::string_view item, std::vector<int32_t>& out) {
    if (item.empty()) return "bad frame list: empty item (two commas in a row, or a comma at either end)";
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        if (item.find('/') != std::string_view::npos) return itemError(item, "a step needs a range A-B/S");
        int32_t n = 0;
        if (!parseNumber(item, n)) return itemError(item, "expected a frame number from 0 to 99999");
        out.push_back(n);
        return {};
    }
    const std::string_view first = item.substr(0, dash);
    std::string_view rest = item.substr(dash + 1);
    std::string_view stepText = "1";
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        stepText = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    int32_t from = 0, to = 0, step = 0;
    if (!parseNumber(first, from) || !parseNumber(rest, to)) {
        return itemError(item, "a range needs two frame numbers from 0 to 99999, as in 10-20");
    }
    if (!parseNumber(stepText, step) || step < 1) return itemError(item, "the step must be a whole number of 1 or more");
    if (from > to) return itemError(item, "the range runs backwards");
    for (int32_t n = from; n <= to; n += step) out.push_back(n);
    return {};
}

}  // namespace

FrameList parseFrameList(std::string_view text) {
    FrameList result;
    if (text.empty()) {
        result.error = "bad frame list: it is empty";
        return result;
    }
    std::vector<int32_t> frames;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (std::string message = expandItem(item, frames); !message.empty()) {
            result.error = std::move(message);
            return result;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    result.frames = std::move(frames);
    return result;
}

}  // namespace glyph::tools
