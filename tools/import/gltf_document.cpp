// The reading of a glTF file's JSON and buffers for the view check.
#include "gltf_document.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace import {

namespace {

// Files above this size are refused before any byte is read, so a buffer or model is never loaded
// past two gigabytes.
constexpr uint64_t kLargestFile = uint64_t{1} << 31;

// Accepts both the standard and the URL-safe alphabet and skips every other character, padding
// included, so trailing bits that do not fill a byte are dropped.
std::vector<uint8_t> base64Decode(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z')
            v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            v = ch - '0' + 52;
        else if (ch == '+' || ch == '-')
            v = 62;
        else if (ch == '/' || ch == '_')
            v = 63;
        else
            continue;
        // Only the low count bits are still pending; older bits shifted past the top of the word
        // are already written out.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        // Every four characters fill 24 bits and give three bytes, e.g. "QUJD" yields three bytes
        // and a lone fifth character yields none.
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

bool readBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    const auto size = std::filesystem::file_size(path, error);
    // The size is checked before reading so an oversized file costs no allocation.
    if (error || size > kLargestFile) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file counts as success; any other stream failure makes the read
    // fail.
    return in.good() || in.eof();
}

// Callers must ensure four bytes exist at the offset; the value is taken in host byte order.
uint32_t word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A field holding a whole number of 0 or more, or the fallback when it is
// absent; false when it holds anything else.
bool wholeField(const nlohmann::json& object, const char* key, size_t fallback, size_t& value) {
    if (!object.contains(key)) {
        value = fallback;
        return true;
    }
    // Negative numbers, fractions, strings and other non-numbers fail here rather than being
    // converted.
    if (!object[key].is_number_unsigned()) return false;
    value = object[key].get<size_t>();
    return true;
}

// One number of an accessor; normalised integers map to 0..1 or -1..1.
double component(const uint8_t* p, int type, bool normalized) {
    switch (type) {
        case 5120: {
            int8_t v;
            std::memcpy(&v, p, 1);
            // The most negative value is clamped, e.g. -128 / 127 is about -1.008 and becomes -1.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case 5121: return normalized ? p[0] / 255.0 : p[0];
        case 5122: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case 5123: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        case 5125: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        // Covers the four-byte float type; accessor rejects every other type before calling here.
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

}  // namespace

std::optional<std::string> GltfDocument::open(const std::string& path) {
    folder_ = std::filesystem::path(path).parent_path();
    if (folder_.empty()) folder_ = ".";
    std::vector<uint8_t> bytes;
    if (!readBytes(path, bytes)) return "cannot be read again";
    std::string text;
    // A binary file needs a 20-byte prefix: a header, then the first chunk's length at offset 12
    // and its type at offset 16.
    if (bytes.size() >= 20 && word(bytes, 0) == 0x46546C67u) {
        const size_t jsonLength = word(bytes, 12);
        // Comparing against the bytes left after the prefix avoids the sum 20 + jsonLength
        // overflowing.
        if (word(bytes, 16) != 0x4E4F534Au || jsonLength > bytes.size() - 20) return "GLB without its JSON";
        text.assign(bytes.begin() + 20, bytes.begin() + 20 + static_cast<std::ptrdiff_t>(jsonLength));
        // The next chunk starts after the JSON rounded up to four bytes, e.g. a length of 13 gives
        // 20 + 16 = 36.
        const size_t next = 20 + ((jsonLength + 3) & ~size_t{3});
        if (next + 8 <= bytes.size() && word(bytes, next + 4) == 0x004E4942u) {
            // A declared binary length beyond the end of the file is cut to the bytes actually
            // present.
            const size_t binLength = std::min<size_t>(word(bytes, next), bytes.size() - next - 8);
            glbBinary_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(next + 8),
                              bytes.begin() + static_cast<std::ptrdiff_t>(next + 8 + binLength));
        }
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    // Parsing without exceptions yields a discarded value on malformed text, which is reported
    // instead of thrown.
    root_ = Json::parse(text, nullptr, false);
    if (root_.is_discarded() || !root_.is_object()) return "JSON that cannot be parsed";
    return std::nullopt;
}

const GltfDocument::Json* GltfDocument::item(const char* list, const Json& index) const {
    // Returns null for a non-integer or negative index, a missing or non-array list, or an index
    // past its end.
    if (!index.is_number_unsigned() || !root_.contains(list) || !root_[list].is_array()) return nullptr;
    const size_t i = index.get<size_t>();
    return i < root_[list].size() ? &root_[list][i] : nullptr;
}

bool GltfDocument::accessor(const Json& index, size_t components, std::vector<double>& values) {
    const Json* a = item("accessors", index);
    // Sparse accessors and accessors without a buffer view are refused; the caller only gets
    // densely stored values.
    if (a == nullptr || !a->is_object() || a->contains("sparse") || !a->contains("bufferView")) return false;
    const Json* view = item("bufferViews", (*a)["bufferView"]);
    if (view == nullptr || !view->is_object() || !view->contains("buffer")) return false;
    const std::vector<uint8_t>* buffer = bufferOf((*view)["buffer"]);
    size_t count = 0, type = 0, viewOffset = 0, viewLength = 0, offset = 0;
    if (!wholeField(*a, "count", 0, count) || !wholeField(*a, "componentType", 0, type) ||
        !wholeField(*view, "byteOffset", 0, viewOffset) || !wholeField(*view, "byteLength", 0, viewLength) ||
        !wholeField(*a, "byteOffset", 0, offset))
        return false;
    const bool normalized = a->value("normalized", false);
    size_t size = 0;
    switch (type) {
        case 5120:
        case 5121: size = 1; break;
        case 5122:
        case 5123: size = 2; break;
        case 5125:
        case 5126: size = 4; break;
        default: return false;
    }
    // Bytes one element occupies, e.g. three four-byte floats give 12.
    const size_t element = size * components;
    size_t stride = 0;
    // Without a byteStride the elements are tightly packed, one element apart.
    if (!wholeField(*view, "byteStride", element, stride)) return false;
    // glTF allows strides up to 252 bytes; the bound keeps the size sums below from wrapping.
    if (buffer == nullptr || count == 0 || count > (size_t{1} << 28) || stride < element || stride > 256) return false;
    if (viewOffset > buffer->size() || viewLength > buffer->size() - viewOffset) return false;
    // The last element must end inside the view, e.g. count 3, stride 16, element 12 needs 2 * 16
    // + 12 = 44 bytes after the offset; count 0 was refused so count - 1 cannot wrap.
    if (offset > viewLength || (count - 1) * stride + element > viewLength - offset) return false;
    // Values are stored element by element, components of one element side by side.
    values.resize(count * components);
    const uint8_t* base = buffer->data() + viewOffset + offset;
    for (size_t e = 0; e < count; ++e)
        for (size_t c = 0; c < components; ++c)
            values[e * components + c] = component(base + e * stride + c * size, static_cast<int>(type), normalized);
    return true;
}

// A buffer's bytes: a data URI, the GLB chunk, or a file by a relative path
// that stays inside the model's folder.
const std::vector<uint8_t>* GltfDocument::bufferOf(const Json& index) {
    const Json* b = item("buffers", index);
    if (b == nullptr || !b->is_object()) return nullptr;
    const size_t i = index.get<size_t>();
    // Buffers are cached by index, so each file or data URI is decoded once; a failed load is not
    // cached and is retried on the next request.
    if (const auto found = buffers_.find(i); found != buffers_.end()) return &found->second;
    std::vector<uint8_t> bytes;
    // A buffer without a uri takes a copy of the binary chunk, which is empty for plain JSON
    // files.
    if (!b->contains("uri")) {
        bytes = glbBinary_;
    } else {
        if (!(*b)["uri"].is_string()) return nullptr;
        const std::string uri = (*b)["uri"].get<std::string>();
        if (uri.rfind("data:", 0) == 0) {
            const size_t comma = uri.find(',');
            // Only base64 data URIs are accepted; a missing marker gives npos, which compares
            // greater than the comma.
            if (comma == std::string::npos || uri.find(";base64") > comma) return nullptr;
            bytes = base64Decode(uri.substr(comma + 1));
        } else {
            // The path is checked before reading so no file outside the model's folder is opened.
            if (!insideFolder(uri) || !readBytes(folder_ / uri, bytes)) return nullptr;
        }
    }
    return &(buffers_[i] = std::move(bytes));
}

// A relative path that stays in the model's folder, links resolved.
bool GltfDocument::insideFolder(const std::string& uri) const {
    // Colons and percent signs are refused outright, which rules out schemes, drive letters and
    // encoded escapes.
    if (uri.find(':') != std::string::npos || uri.find('%') != std::string::npos) return false;
    // Normalising folds inner dots, e.g. "a/../../x" becomes "../x" and is refused on the next
    // line.
    const std::filesystem::path relative = std::filesystem::path(uri).lexically_normal();
    if (relative.is_absolute() || relative.empty() || *relative.begin() == "..") return false;
    std::error_code error;
    const auto folder = std::filesystem::canonical(folder_.empty() ? "." : folder_, error);
    if (error) return false;
    // Existing parts of the target path are resolved through links, so a link pointing out of the
    // folder is judged by where it leads.
    const auto target = std::filesystem::weakly_canonical(folder / relative, error);
    if (error) return false;
    const auto inside = target.lexically_relative(folder);
    // An empty result means the target lies on a different root; a leading ".." means it lies
    // above the folder.
    return !inside.empty() && *inside.begin() != "..";
}

}  // namespace import
