// Parses frame lists strictly: every item must be a number, a range "A-B"
// with A <= B, or a stepped range "A-B/S" with S >= 1; anything else is
// refused with the item quoted, so a typo never renders the wrong frames.
#include "tools/render/frame_list.h"

#include <algorithm>
#include <tuple>
#include <vector>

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

// One item as a stepped range; a single number is the range n-n/1.
struct Range {
    int32_t step;
    int32_t from;
    int32_t to;  // the last frame the range reaches, not the end it was given
};

// Reads one item, or returns a message.
std::string readItem(std::string_view item, std::vector<Range>& ranges) {
    if (item.empty()) return "bad frame list: empty item (two commas in a row, or a comma at either end)";
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
        if (item.find('/') != std::string_view::npos) return itemError(item, "a step needs a range A-B/S");
        int32_t n = 0;
        if (!parseNumber(item, n)) return itemError(item, "expected a frame number from 0 to 99999");
        ranges.push_back({1, n, n});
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
    ranges.push_back({step, from, from + (to - from) / step * step});
    return {};
}

// Marks every listed frame in a bitmap of the frames a list can name. Ranges
// of one step and one starting remainder are merged as they are marked, so
// no frame of such a run is marked twice: a long list that repeats
// "0-99999" costs its sort, not one pass over 100,000 frames per item.
std::vector<bool> markRanges(std::vector<Range>& ranges) {
    std::vector<bool> listed(static_cast<size_t>(kHighestListedFrame) + 1, false);
    const auto key = [](const Range& r) { return std::make_tuple(r.step, r.from % r.step, r.from); };
    std::sort(ranges.begin(), ranges.end(), [&](const Range& a, const Range& b) { return key(a) < key(b); });
    int32_t groupStep = 0, groupRemainder = 0, markedTo = -1;
    for (const Range& r : ranges) {
        if (r.step != groupStep || r.from % r.step != groupRemainder) {
            groupStep = r.step;
            groupRemainder = r.from % r.step;
            markedTo = -1;
        }
        // Ranges of a group share their frames' remainder, so resuming one
        // step past the last marked frame stays on this range's frames.
        const int32_t start = std::max(r.from, markedTo < 0 ? 0 : markedTo + r.step);
        for (int32_t n = start; n <= r.to; n += r.step) listed[static_cast<size_t>(n)] = true;
        markedTo = std::max(markedTo, r.to);
    }
    return listed;
}

}  // namespace

FrameList parseFrameList(std::string_view text) {
    FrameList result;
    if (text.empty()) {
        result.error = "bad frame list: it is empty";
        return result;
    }
    std::vector<Range> ranges;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (std::string message = readItem(item, ranges); !message.empty()) {
            result.error = std::move(message);
            return result;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    const std::vector<bool> listed = markRanges(ranges);
    for (int32_t n = 0; n <= kHighestListedFrame; ++n) {
        if (listed[static_cast<size_t>(n)]) result.frames.push_back(n);
    }
    return result;
}

}  // namespace glyph::tools
