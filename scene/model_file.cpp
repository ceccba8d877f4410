// Signatures from the formats' own definitions: the GLB header, the FBX
// binary magic and ASCII header comment, the PLY and COLLADA headers, a glTF
// JSON object with its required "asset" member, and both STL forms.
#include "scene/model_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace glyph {

namespace {

// Headers that name a format stand near the start of a file.
constexpr size_t kHeaderWindow = 4096;

std::string_view textOf(const std::vector<uint8_t>& bytes, size_t limit) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), limit));
}

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Past a UTF-8 byte order mark and white space.
std::string_view trimmedStart(std::string_view text) {
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text.remove_prefix(1);
    return text;
}

// Binary STL: an 80-byte header, a triangle count, 50 bytes per triangle.
// Script text puts printable bytes where the count stands, which would ask
// for a file far beyond the scripts' size limit.
bool isBinaryStl(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 84) return false;
    const uint64_t triangles = le32(bytes, 80);
    return triangles > 0 && bytes.size() == 84 + 50 * triangles;
}

}  // namespace

std::optional<std::string> modelFormatBySignature(const std::vector<uint8_t>& bytes) {
    const std::string_view head = textOf(bytes, kHeaderWindow);
    if (bytes.size() >= 12 && startsWith(head, "glTF") && (le32(bytes, 4) == 1 || le32(bytes, 4) == 2))
        return "glTF binary (GLB)";
    if (startsWith(head, "Kaydara FBX Binary")) return "FBX";
    if (startsWith(head, "; FBX") || head.find("FBXHeaderExtension:") != std::string_view::npos) return "FBX";
    if (startsWith(head, "ply\n") || startsWith(head, "ply\r\n")) return "PLY";
    if (isBinaryStl(bytes)) return "STL";
    const std::string_view start = trimmedStart(head);
    const bool facets = head.find("facet") != std::string_view::npos || head.find("endsolid") != std::string_view::npos;
    if (startsWith(start, "solid") && facets) return "STL";
    if ((startsWith(start, "<?xml") || startsWith(start, "<COLLADA")) && head.find("<COLLADA") != std::string_view::npos)
        return "COLLADA (DAE)";
    if (startsWith(start, "{") && textOf(bytes, bytes.size()).find("\"asset\"") != std::string_view::npos) return "glTF";
    return std::nullopt;
}

bool looksLikeWavefrontObj(const std::vector<uint8_t>& bytes) {
    const std::string_view text = textOf(bytes, bytes.size());
    bool vertex = false;
    bool face = false;
    size_t at = 0;
    while (at < text.size() && !(vertex && face)) {
        const std::string_view line = text.substr(at, 2);
        vertex = vertex || line == "v ";
        face = face || line == "f ";
        const size_t next = text.find('\n', at);
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return vertex && face;
}

std::string modelGivenAsScript(const std::string& fileName, const std::string& format) {
    return fileName + ": a 3D model (" + format + "), not a scene script; import it first: glyphmotor-import " +
           fileName + " -o SCRIPT";
}

}  // namespace glyph
