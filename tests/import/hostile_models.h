// Small model files for the importer's safety tests: a plain glTF scene (one
// triangle, a camera sliding toward it) the tests then damage, binary glTF
// packing, and image headers that declare any size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace import::testing {

struct GltfModel {
    nlohmann::json json;  // buffer 0 is "scene.bin"
    std::vector<uint8_t> buffer;
};

// A triangle at z = -5 and a camera "Eye" moving from z = 0 to z = 1 in one
// second, looking down -z. Byte offsets in the buffer:
constexpr size_t kPositionsAt = 0;      // three VEC3 floats
constexpr size_t kTimesAt = 36;         // two floats
constexpr size_t kTranslationsAt = 44;  // two VEC3 floats
GltfModel plainModel();

// Writes NAME.gltf and, unless the JSON names no such file, scene.bin into
// folder; returns the model's path.
std::filesystem::path writeGltf(const std::filesystem::path& folder, const std::string& name, const GltfModel& model);

// The model as one binary glTF file, its buffer in the binary chunk.
std::string glbOf(const GltfModel& model);

// A PNG signature and header declaring the size, and no pixels.
std::string pngHeader(uint32_t width, uint32_t height);

void writeBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace import::testing
