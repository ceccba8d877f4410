// A glTF file's JSON (plain, or the first chunk of a GLB container) and its
// accessors' numbers, read without Assimp. Buffers come from data URIs, the
// GLB binary chunk or files that resolve inside the model's folder; every
// read is checked against the sizes the file declares.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace import {

class GltfDocument {
public:
    using Json = nlohmann::json;

    // The reason the file cannot be read as glTF, or nothing.
    std::optional<std::string> open(const std::string& path);

    const Json& root() const { return root_; }

    // Entry index of the named top-level array, or null.
    const Json* item(const char* list, const Json& index) const;

    // An accessor's elements as doubles, components per element (normalised
    // integers scaled as glTF says); false when it cannot be read within its
    // buffer. Sparse accessors are not read.
    bool accessor(const Json& index, size_t components, std::vector<double>& values);

private:
    const std::vector<uint8_t>* bufferOf(const Json& index);
    bool insideFolder(const std::string& uri) const;

    std::filesystem::path folder_;
    Json root_;
    std::vector<uint8_t> glbBinary_;
    std::map<size_t, std::vector<uint8_t>> buffers_;
};

}  // namespace import
