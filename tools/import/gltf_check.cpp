// The checks follow the glTF 2.0 layout: buffers hold at least the bytes
// they claim, buffer views lie inside their buffers, accessors inside their
// views, sparse parts name valid indices, every index points into its
// array, nodes form trees of bounded depth, and the elements Assimp would
// build stay under a budget.
#include "gltf_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

namespace import {

namespace {

using Json = nlohmann::json;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
// The type words of the JSON and binary chunk headers, compared with what word() reads at each
// chunk's type field.
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

// Thrown by fail and caught only in checkGltf. The text lacks the "not a readable glTF" prefix,
// which is added there.
struct Refusal {
    std::string text;
};

// Throwing lets a check at any depth of Checker stop the whole run at the first problem.
[[noreturn]] void fail(const std::string& text) { throw Refusal{text}; }

// Four bytes at `at`, in host byte order. Each caller makes sure those bytes exist first.
uint32_t word(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Counts nesting only, so that no document deeper than the bound is ever
// built or handed to a recursive reader.
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    // Set when nesting passes kMaxJsonDepth. Both a depth stop and a syntax error end the parse
    // with false, and this tells them apart.
    bool tooDeep = false;
    // Every value and key event is accepted as it is; only the starts and ends of objects and
    // arrays are counted.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    // Returning false stops the parse, so sax_parse reports malformed JSON by returning false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool enter() {
        // With a bound of N, the (N+1)th open bracket without its close sets tooDeep and stops the
        // parse before anything deeper is read.
        tooDeep = ++depth_ > kMaxJsonDepth;
        return !tooDeep;
    }
    bool leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
};

// The value under key, or null when it is absent.
const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// An array of objects under key, empty when absent.
const Json& objects(const Json& parent, const char* key, const std::string& where) {
    // An absent list is answered with this shared empty array, so callers loop over it like any
    // other list.
    static const Json empty = Json::array();
    const Json* found = member(parent, key);
    if (found == nullptr) return empty;
    // where ends in a space or is empty, giving messages such as "mesh 2 primitives is not an
    // array".
    if (!found->is_array()) fail(where + key + " is not an array");
    for (const Json& entry : *found)
        if (!entry.is_object()) fail(where + key + " holds something that is not an object");
    return *found;
}

// A present value must be an unsigned integer, so negatives and fractions are refused. An absent
// one takes the fallback, or is refused when there is none.
uint64_t whole(const Json& object, const char* key, const std::string& where, std::optional<uint64_t> fallback) {
    const Json* found = member(object, key);
    if (found == nullptr) {
        if (!fallback) fail(where + " has no " + key);
        return *fallback;
    }
    if (!found->is_number_unsigned()) fail(where + ": " + key + " is not a whole number of 0 or more");
    return found->get<uint64_t>();
}

// An index into an array of size count, when the key is present.
std::optional<size_t> indexOf(const Json& object, const char* key, size_t count, const std::string& where,
                              bool required = false) {
    // An absent key counts as an error only when required. A present key must name an existing
    // entry: mesh 5 with five meshes is refused.
    if (member(object, key) == nullptr && !required) return std::nullopt;
    const uint64_t index = whole(object, key, where, std::nullopt);
    if (index >= count) fail(where + ": " + key + " " + std::to_string(index) + " does not exist");
    return static_cast<size_t>(index);
}

// For example, at("node", 3) gives "node 3".
std::string at(const char* kind, size_t i) { return std::string(kind) + " " + std::to_string(i); }

// Maps each component type code to its size in bytes; an unknown code gives 0, which
// checkAccessors refuses.
uint64_t componentSize(uint64_t type) {
    switch (type) {
        case 5120: case 5121: return 1;
        case 5122: case 5123: return 2;
        case 5125: case 5126: return 4;
        default: return 0;
    }
}

// Numbers per element, for example 9 for MAT3; an unknown type gives 0.
uint64_t componentCount(const std::string& type) {
    static const std::map<std::string, uint64_t> counts = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                           {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    const auto it = counts.find(type);
    return it == counts.end() ? 0 : it->second;
}

// Base64 digits to bytes; anything that is not a digit ends the data.
std::vector<uint8_t> decodeBase64(const std::string& text, size_t from) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        else if (c >= '0' && c <= '9') value = c - '0' + 52;
        else if (c == '+') value = 62;
        else if (c == '/') value = 63;
        // The "=" padding ends decoding here, like any other non-digit.
        if (value < 0) break;
        // Each digit adds 6 bits, and whenever 8 or more are held, the top 8 of them make a byte.
        // Four digits make 24 bits and three bytes; keeping 24 bits is enough, since at most 14
        // are ever held.
        bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFFu;
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    return bytes;
}

bool isDataUri(const std::string& uri) { return uri.compare(0, 5, "data:") == 0; }

// claimed is the byteLength the file states; available is how many bytes its source actually has.
struct Buffer {
    uint64_t claimed = 0;
    uint64_t available = 0;
    std::string uri;  // empty: the binary chunk
};

struct View {
    size_t buffer = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
    // 0 means the elements are packed with no gap.
    uint64_t stride = 0;
};

// Runs the checks in an order in which each one records what later ones index. Buffers give
// buffers_, views give views_, accessors give counts_, and nodes give parent_; meshes, animations
// and skins add the counts they name to elements_.
class Checker {
public:
    Checker(const Json& root, const std::vector<uint8_t>* binary, std::string folder, ConfinedIOSystem& io)
        : root_(root), binary_(binary), folder_(std::move(folder)), io_(io) {}

    // The order of the calls matters: each check reads the lists the ones before it filled.
    void run() {
        const Json* asset = member(root_, "asset");
        if (asset == nullptr || !asset->is_object()) fail("no asset description");
        const Json* version = member(*asset, "version");
        if (version == nullptr || !version->is_string()) fail("no version in the asset description");
        // Any version beginning "2." is accepted.
        if (version->get<std::string>().compare(0, 2, "2.") != 0)
            fail("glTF version " + version->get<std::string>() + ", only 2.x is read");
        checkBuffers();
        checkViews();
        checkAccessors();
        checkMeshes();
        checkNodes();
        checkScenes();
        checkAnimations();
        checkRest();
        // Counted over meshes, morph targets, animation samplers and skin matrices together, so
        // the budget holds for the sum, not per list.
        if (elements_ > kMaxElements)
            fail("it would build " + std::to_string(elements_) + " elements, more than the " +
                 std::to_string(kMaxElements) + " the importer allows");
    }

private:
    // The size of a top-level list, after checking it is an array of objects; used as the bound
    // for indices into it.
    size_t count(const char* key) { return objects(root_, key, "").size(); }

    // For a data URI, the length comes from the digits after the comma, less trailing "=": 8
    // characters ending "==" leave 6 digits, and 6 × 3 / 4 = 4 bytes. Files are sized through the
    // confined io system without being read.
    uint64_t uriLength(const std::string& uri, const std::string& where) {
        if (isDataUri(uri)) {
            const size_t comma = uri.find(',');
            // ";base64" must appear before the comma.
            if (comma == std::string::npos || uri.rfind(";base64", comma) == std::string::npos)
                fail(where + ": a data URI that is not base64");
            size_t digits = uri.size() - comma - 1;
            while (digits > 0 && uri[comma + digits] == '=') --digits;
            return digits * 3 / 4;
        }
        // Only relative paths are opened: a leading slash or any colon is refused.
        if (uri.empty() || uri[0] == '/' || uri.find(':') != std::string::npos)
            fail(where + " refers to a file outside its folder: " + uri);
        Assimp::IOStream* stream = io_.Open((std::filesystem::path(folder_) / uri).string().c_str(), "rb");
        if (stream == nullptr) {
            // When the io system refused the path, its own reason is reported instead of "cannot
            // open".
            if (io_.refusal()) fail(*io_.refusal());
            fail(where + ": cannot open " + uri);
        }
        const uint64_t size = stream->FileSize();
        io_.Close(stream);
        return size;
    }

    void checkBuffers() {
        const Json& list = objects(root_, "buffers", "");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = at("buffer", i);
            Buffer buffer;
            buffer.claimed = whole(list[i], "byteLength", where, std::nullopt);
            if (const Json* uri = member(list[i], "uri")) {
                if (!uri->is_string()) fail(where + ": uri is not a string");
                buffer.uri = uri->get<std::string>();
                buffer.available = uriLength(buffer.uri, where);
            } else if (i == 0 && binary_ != nullptr) {
                buffer.available = binary_->size();
            } else {
                fail(where + " has no data");
            }
            if (buffer.available < buffer.claimed)
                fail(where + " claims " + std::to_string(buffer.claimed) + " bytes and holds " +
                     std::to_string(buffer.available));
            buffers_.push_back(buffer);
        }
    }

    void checkViews() {
        const Json& list = objects(root_, "bufferViews", "");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = at("buffer view", i);
            View view;
            view.buffer = *indexOf(list[i], "buffer", buffers_.size(), where, true);
            view.offset = whole(list[i], "byteOffset", where, 0);
            view.length = whole(list[i], "byteLength", where, std::nullopt);
            view.stride = whole(list[i], "byteStride", where, 0);
            // A stride of 0 is allowed and means packed; any other value must lie between 4 and
            // 252.
            if (view.stride != 0 && (view.stride < 4 || view.stride > 252)) fail(where + ": byteStride outside 4 to 252");
            // Written as length ≤ claimed − offset, which cannot wrap around the way offset +
            // length can. With 100 bytes claimed, offset 90 and length 20 is refused.
            if (view.offset > buffers_[view.buffer].claimed || view.length > buffers_[view.buffer].claimed - view.offset)
                fail(where + " reaches past the end of its buffer");
            views_.push_back(view);
        }
    }

    // The bytes of a buffer, read only where a sparse accessor needs them.
    const std::vector<uint8_t>& bytesOf(size_t index) {
        // Cached per buffer, so accessors sharing a buffer load it once. The returned reference
        // stays valid while more entries are added, since a std::map never moves its elements.
        auto found = loaded_.find(index);
        if (found != loaded_.end()) return found->second;
        std::vector<uint8_t>& bytes = loaded_[index];
        const Buffer& buffer = buffers_[index];
        if (buffer.uri.empty()) {
            bytes = *binary_;
        } else if (isDataUri(buffer.uri)) {
            bytes = decodeBase64(buffer.uri, buffer.uri.find(',') + 1);
        } else if (!io_.readAll((std::filesystem::path(folder_) / buffer.uri).string(), bytes)) {
            fail(at("buffer", index) + ": cannot read " + buffer.uri);
        }
        // Decoded or read data shorter than the claimed length is refused, which also keeps the
        // index reads below inside the bytes.
        if (bytes.size() < buffer.claimed) fail(at("buffer", index) + " holds fewer bytes than it claims");
        return bytes;
    }

    // Checks the counts and ranges first. It then reads each sparse index from the buffer and
    // requires it to lie below the accessor's count.
    void checkSparse(const Json& sparse, uint64_t accessorCount, uint64_t elementSize, const std::string& where) {
        if (!sparse.is_object()) fail(where + ": sparse is not an object");
        const uint64_t n = whole(sparse, "count", where + " sparse", std::nullopt);
        if (n == 0 || n > accessorCount) fail(where + ": sparse count outside 1 to the accessor's count");
        const Json* indices = member(sparse, "indices");
        const Json* values = member(sparse, "values");
        if (indices == nullptr || !indices->is_object() || values == nullptr || !values->is_object())
            fail(where + ": sparse without indices and values");
        const size_t indexView = *indexOf(*indices, "bufferView", views_.size(), where + " sparse indices", true);
        const uint64_t indexType = whole(*indices, "componentType", where + " sparse indices", std::nullopt);
        if (indexType != 5121 && indexType != 5123 && indexType != 5125)
            fail(where + ": sparse indices that are not unsigned whole numbers");
        const uint64_t indexSize = componentSize(indexType);
        const uint64_t indexOffset = whole(*indices, "byteOffset", where, 0);
        const View& iv = views_[indexView];
        // The indices must fit in their view, starting at their own byte offset.
        if (indexOffset > iv.length || n * indexSize > iv.length - indexOffset) fail(where + ": sparse indices reach past their view");
        const size_t valueView = *indexOf(*values, "bufferView", views_.size(), where + " sparse values", true);
        const uint64_t valueOffset = whole(*values, "byteOffset", where, 0);
        const View& vv = views_[valueView];
        if (valueOffset > vv.length || n * elementSize > vv.length - valueOffset) fail(where + ": sparse values reach past their view");
        const std::vector<uint8_t>& bytes = bytesOf(iv.buffer);
        // The view lies inside the claimed bytes and the indices inside the view, so all n indices
        // can be read.
        const uint8_t* first = bytes.data() + iv.offset + indexOffset;
        for (uint64_t k = 0; k < n; ++k) {
            uint32_t index = 0;
            // Two-byte indices are assembled low byte first; four-byte ones are copied in host
            // order.
            if (indexSize == 1) index = first[k];
            else if (indexSize == 2) index = static_cast<uint32_t>(first[2 * k] | first[2 * k + 1] << 8);
            else std::memcpy(&index, first + 4 * k, 4);
            if (index >= accessorCount) fail(where + ": a sparse index past the accessor's count");
        }
    }

    // Records each accessor's count in counts_, in list order, for the element tallies later.
    void checkAccessors() {
        const Json& list = objects(root_, "accessors", "");
        uint64_t zeroBytes = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = at("accessor", i);
            const uint64_t size = componentSize(whole(list[i], "componentType", where, std::nullopt));
            const Json* type = member(list[i], "type");
            const uint64_t components = type != nullptr && type->is_string() ? componentCount(type->get<std::string>()) : 0;
            if (size == 0 || components == 0) fail(where + ": unknown component or element type");
            const uint64_t n = whole(list[i], "count", where, std::nullopt);
            if (n == 0 || n > kMaxElements) fail(where + ": count outside 1 to " + std::to_string(kMaxElements));
            const uint64_t elementSize = size * components;
            const uint64_t offset = whole(list[i], "byteOffset", where, 0);
            if (const auto view = indexOf(list[i], "bufferView", views_.size(), where)) {
                const View& v = views_[*view];
                const uint64_t stride = v.stride != 0 ? v.stride : elementSize;
                // The last element starts at (n − 1) × stride and needs elementSize bytes. Three
                // VEC3 floats at stride 16 need 2 × 16 + 12 = 44 bytes after the offset.
                if (offset > v.length || (n - 1) * stride + elementSize > v.length - offset)
                    fail(where + " reaches past the end of its buffer view");
            } else {
                // An accessor without a view is filled with zeros, so its bytes are bounded across
                // the file by kMaxZeroBytes.
                zeroBytes += n * elementSize;
                if (zeroBytes > kMaxZeroBytes) fail(where + ": accessors without data add up to too many bytes");
            }
            if (const Json* sparse = member(list[i], "sparse")) checkSparse(*sparse, n, elementSize, where);
            counts_.push_back(n);
        }
    }

    // Adds the count of the accessor under key, when the key is present and names one.
    void addElements(const Json& object, const char* key, const std::string& where) {
        if (const auto index = indexOf(object, key, counts_.size(), where)) elements_ += counts_[*index];
    }

    // Each attribute must name an accessor, and its count is added; morph targets are counted in
    // the same way.
    void addAttributes(const Json& attributes, const std::string& where) {
        if (!attributes.is_object()) fail(where + ": attributes are not an object");
        for (const auto& [name, value] : attributes.items()) {
            if (!value.is_number_unsigned() || value.get<uint64_t>() >= counts_.size())
                fail(where + ": attribute " + name + " names no accessor");
            elements_ += counts_[value.get<size_t>()];
        }
    }

    void checkMeshes() {
        const Json& list = objects(root_, "meshes", "");
        const size_t materials = count("materials");
        for (size_t m = 0; m < list.size(); ++m) {
            const Json& primitives = objects(list[m], "primitives", at("mesh", m) + " ");
            for (size_t p = 0; p < primitives.size(); ++p) {
                const std::string where = at("mesh", m) + " " + at("primitive", p);
                const Json* attributes = member(primitives[p], "attributes");
                if (attributes == nullptr) fail(where + " has no attributes");
                addAttributes(*attributes, where);
                addElements(primitives[p], "indices", where);
                // Only checked to exist; a material adds no elements.
                indexOf(primitives[p], "material", materials, where);
                for (const Json& target : objects(primitives[p], "targets", where + " ")) addAttributes(target, where);
            }
        }
    }

    // Every node has at most one parent and lies at a bounded depth, so every
    // walk of the hierarchy visits each node once.
    void checkNodes() {
        const Json& list = objects(root_, "nodes", "");
        const size_t meshes = count("meshes"), cameras = count("cameras"), skins = count("skins");
        parent_.assign(list.size(), kNone);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = at("node", i);
            indexOf(list[i], "mesh", meshes, where);
            indexOf(list[i], "camera", cameras, where);
            indexOf(list[i], "skin", skins, where);
            const Json* children = member(list[i], "children");
            if (children == nullptr) continue;
            if (!children->is_array()) fail(where + ": children is not an array");
            for (const Json& child : *children) {
                if (!child.is_number_unsigned() || child.get<uint64_t>() >= list.size())
                    fail(where + " lists a child that does not exist");
                const size_t c = child.get<size_t>();
                // A node that is its own child, or is claimed by two parents, is refused. Cycles
                // through several nodes pass here and are caught below.
                if (c == i || parent_[c] != kNone) fail(at("node", c) + " is a child more than once");
                parent_[c] = i;
            }
        }
        // A depth of 0 means "not yet known".
        std::vector<int> depth(list.size(), 0);
        std::vector<size_t> path;
        for (size_t i = 0; i < list.size(); ++i) {
            path.clear();
            size_t n = i;
            // Climbs until a root or a node whose depth is already known, gathering the unknown
            // nodes on the way. Each node is therefore walked once over the whole loop.
            while (n != kNone && depth[n] == 0) {
                // A cycle never reaches a root or a known depth, so the path outgrows the node
                // count and is refused.
                if (path.size() > list.size()) fail(at("node", i) + " is its own ancestor");
                path.push_back(n);
                n = parent_[n];
            }
            int d = n == kNone ? 0 : depth[n];
            // Depths are given from the top down, with a root at 1: root → a → b gets 1, 2, 3.
            for (auto it = path.rbegin(); it != path.rend(); ++it) depth[*it] = ++d;
            if (d > kMaxNodeDepth) fail("nodes nested deeper than " + std::to_string(kMaxNodeDepth));
        }
    }

    void checkScenes() {
        const Json& list = objects(root_, "scenes", "");
        // The default scene, when given, must exist.
        indexOf(root_, "scene", list.size(), "the file");
        for (size_t s = 0; s < list.size(); ++s) {
            const Json* nodes = member(list[s], "nodes");
            if (nodes == nullptr) continue;
            if (!nodes->is_array()) fail(at("scene", s) + ": nodes is not an array");
            std::vector<bool> seen(parent_.size(), false);
            for (const Json& node : *nodes) {
                if (!node.is_number_unsigned() || node.get<uint64_t>() >= parent_.size())
                    fail(at("scene", s) + " lists a node that does not exist");
                const size_t n = node.get<size_t>();
                // A scene root must have no parent and appear once in that scene's list.
                if (parent_[n] != kNone || seen[n]) fail(at("scene", s) + " lists " + at("node", n) + " as a root twice or as a root and a child");
                seen[n] = true;
            }
        }
    }

    void checkAnimations() {
        const Json& list = objects(root_, "animations", "");
        for (size_t a = 0; a < list.size(); ++a) {
            const std::string where = at("animation", a);
            const Json& samplers = objects(list[a], "samplers", where + " ");
            for (size_t s = 0; s < samplers.size(); ++s) {
                // Counted before the required check below, which refuses a sampler lacking input
                // or output.
                addElements(samplers[s], "input", where);
                addElements(samplers[s], "output", where);
                indexOf(samplers[s], "input", counts_.size(), where, true);
                indexOf(samplers[s], "output", counts_.size(), where, true);
            }
            for (const Json& channel : objects(list[a], "channels", where + " ")) {
                indexOf(channel, "sampler", samplers.size(), where, true);
                const Json* target = member(channel, "target");
                if (target == nullptr || !target->is_object()) fail(where + ": a channel without a target");
                // The target node is optional, but it must exist when given.
                indexOf(*target, "node", parent_.size(), where);
            }
        }
    }

    void checkRest() {
        for (const Json& skin : objects(root_, "skins", "")) {
            // The inverse bind matrices count toward the element budget.
            addElements(skin, "inverseBindMatrices", "a skin");
            indexOf(skin, "skeleton", parent_.size(), "a skin");
            const Json* joints = member(skin, "joints");
            if (joints == nullptr || !joints->is_array()) fail("a skin without joints");
            for (const Json& joint : *joints)
                if (!joint.is_number_unsigned() || joint.get<uint64_t>() >= parent_.size())
                    fail("a skin names a joint that does not exist");
        }
        const size_t images = count("images"), samplers = count("samplers");
        for (const Json& texture : objects(root_, "textures", "")) {
            indexOf(texture, "source", images, "a texture");
            indexOf(texture, "sampler", samplers, "a texture");
        }
        // Images with a uri are not sized here; only a named buffer view is checked to exist.
        for (const Json& image : objects(root_, "images", "")) indexOf(image, "bufferView", views_.size(), "an image");
    }

    // The parent of a root node.
    static constexpr size_t kNone = SIZE_MAX;
    const Json& root_;
    const std::vector<uint8_t>* binary_;
    std::string folder_;
    ConfinedIOSystem& io_;
    std::vector<Buffer> buffers_;
    std::vector<View> views_;
    std::vector<uint64_t> counts_;
    std::vector<size_t> parent_;
    // Buffer bytes loaded for sparse checks, keyed by buffer index.
    std::map<size_t, std::vector<uint8_t>> loaded_;
    uint64_t elements_ = 0;
};

bool isGlb(const std::vector<uint8_t>& file) { return file.size() >= 4 && word(file, 0) == kGlbMagic; }

// Besides refusals, returns nothing for a file that is not glTF at all. This happens only when
// neither the name nor the binary header says glTF.
std::optional<std::string> checkGltf(const std::vector<uint8_t>& file, const std::string& modelPath,
                                     ConfinedIOSystem& io, bool named) {
    const bool glb = isGlb(file);
    const std::string kind = glb ? "not a readable glTF binary file: " : "not a readable glTF file: ";
    try {
        const uint8_t* json = file.data();
        size_t jsonSize = file.size();
        std::vector<uint8_t> binary;
        bool hasBinary = false;
        if (glb) {
            // 12 bytes of file header and 8 of the first chunk's header.
            if (file.size() < 20) fail("shorter than its header");
            if (word(file, 4) != 2) fail("binary glTF version " + std::to_string(word(file, 4)) + ", only 2 is read");
            const uint64_t length = word(file, 8);
            const uint64_t chunk = word(file, 12);
            // The length stated in the header must fit in the file and hold at least those 20
            // bytes.
            if (length > file.size() || length < 20) fail("its header gives a length the file does not have");
            if (word(file, 16) != kJsonChunk || chunk > length - 20) fail("no whole JSON chunk");
            json = file.data() + 20;
            jsonSize = static_cast<size_t>(chunk);
            // Chunks are padded to multiples of 4: a JSON chunk of 13 bytes puts the next one at
            // 20 + 13 + 3 = 36.
            const uint64_t next = 20 + chunk + (4 - chunk % 4) % 4;
            // A binary chunk is optional, and only one right after the JSON chunk is taken.
            if (next + 8 <= length && word(file, static_cast<size_t>(next) + 4) == kBinChunk) {
                const uint64_t binaryLength = word(file, static_cast<size_t>(next));
                // Compared against what remains after its header, so the sum cannot wrap.
                if (binaryLength > length - next - 8) fail("its binary chunk runs past the end");
                binary.assign(file.begin() + static_cast<std::ptrdiff_t>(next + 8),
                              file.begin() + static_cast<std::ptrdiff_t>(next + 8 + binaryLength));
                hasBinary = true;
            }
        }
        // Any JSON may reach Assimp's recursive JSON reader, whatever the
        // file is called: the depth is bounded first.
        DepthCheck depth;
        // Walked by events before any document is built, so deep nesting is refused without
        // building the tree.
        const bool parsed = Json::sax_parse(json, json + jsonSize, &depth);
        if (depth.tooDeep) fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth));
        if (!parsed) {
            // An unnamed file whose content does not parse as JSON is not treated as glTF: nothing
            // is reported.
            if (!glb && !named) return std::nullopt;
            fail("its JSON does not parse");
        }
        // Parsed without exceptions; the event pass above has already shown the text parses.
        const Json root = Json::parse(json, json + jsonSize, nullptr, false);
        const bool gltf = root.is_object() && root.contains("asset");
        // Unnamed JSON without an asset member is not glTF, so nothing is reported.
        if (!gltf && !glb && !named) return std::nullopt;
        if (!root.is_object()) fail("its JSON is not an object");
        // Relative URIs resolve against the model's folder, or "." when its path has none.
        const std::string folder = std::filesystem::path(modelPath).parent_path().string();
        Checker(root, hasBinary ? &binary : nullptr, folder.empty() ? "." : folder, io).run();
    } catch (const Refusal& refusal) {
        // A refusal from the confined io system is reported in place of the checker's own text.
        if (io.refusal()) return *io.refusal();
        return kind + refusal.text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkIfGltf(const std::string& path, ConfinedIOSystem& io) {
    // The extension is compared without regard to case, so ".GLB" counts as named.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool named = extension == ".gltf" || extension == ".glb";
    std::vector<uint8_t> file;
    if (!named) {
        // Only files that open like JSON or binary glTF are read whole here.
        Assimp::IOStream* stream = io.Open(path.c_str(), "rb");
        if (stream == nullptr) return io.refusal();
        // Sniffs at most the first 4096 bytes.
        std::vector<uint8_t> head(4096);
        head.resize(stream->Read(head.data(), 1, head.size()));
        const size_t size = stream->FileSize();
        io.Close(stream);
        // A candidate starts with the binary magic, or has "{" or "[" as its first non-space byte.
        // A head that is all whitespace, with more of the file beyond it, is also read whole,
        // since its JSON may start later.
        bool candidate = isGlb(head), blank = true;
        for (uint8_t c : head) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            candidate = candidate || c == '{' || c == '[';
            blank = false;
            break;
        }
        if (!candidate && !(blank && size > head.size())) return std::nullopt;
    }
    // The whole file goes through the confined io system; a refusal there is returned as the
    // reason.
    if (!io.readAll(path, file)) return io.refusal();
    return checkGltf(file, path, io, named);
}

}  // namespace import
