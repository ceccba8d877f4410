// One pass to find which endings the lines have, a second (only for LF
// files) to build the CR LF copy; a CR LF file is never copied or touched.
#include "scene/line_endings.h"

#include "scene/scene_parser.h"

namespace glyph {

namespace {

// Where the loader would stop: an end byte at the start of the data or
// right after an LF. Bytes beyond it are never read as lines.
size_t scriptEnd(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kScriptEndByte && (i == 0 || bytes[i - 1] == '\n')) return i;
    }
    return bytes.size();
}

}  // namespace

std::optional<LineEndingFault> giveLinesCrLf(std::vector<uint8_t>& bytes, const std::string& fileName) {
    const size_t end = scriptEnd(bytes);
    size_t bareLineFeeds = 0;
    int32_t line = 0;
    std::optional<bool> firstIsCrLf;
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] != '\n') continue;
        ++line;
        const bool crLf = i > 0 && bytes[i - 1] == '\r';
        if (!crLf) ++bareLineFeeds;
        if (!firstIsCrLf) firstIsCrLf = crLf;
        if (crLf != *firstIsCrLf) {
            const char* found = crLf ? "CR LF" : "a bare LF";
            const char* before = crLf ? "a bare LF" : "CR LF";
            return LineEndingFault{line, std::string("line ended by ") + found + ", while the lines before end in " +
                                             before + ": give every line the same ending, e.g. sed -i 's/\\r$//' " +
                                             fileName + " (LF) or unix2dos " + fileName + " (CR LF)"};
        }
    }
    if (bareLineFeeds == 0) return std::nullopt;

    std::vector<uint8_t> converted;
    converted.reserve(bytes.size() + bareLineFeeds);
    for (size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\n') converted.push_back('\r');
        converted.push_back(bytes[i]);
    }
    converted.insert(converted.end(), bytes.begin() + static_cast<std::ptrdiff_t>(end), bytes.end());
    bytes = std::move(converted);
    return std::nullopt;
}

}  // namespace glyph
