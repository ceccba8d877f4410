/*
 * Builds the fixture files the safety tests damage: a small glTF scene as JSON plus its float
 * buffer, that scene packed into one binary glTF file, and a PNG signature with a header of any
 * declared size. plainModel gives the JSON and the buffer together, the tests alter either, and
 * writeGltf or glbOf then turn the result into files. The buffer's byte layout must match the
 * offsets the header declares and the buffer views in the JSON.
 */
#include "hostile_models.h"

#include <cstring>
#include <fstream>

namespace import::testing {

namespace {

// Appends the value's raw bytes in the host's own byte order, with no conversion or padding.
template <typename T>
void append(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

// Appends the four bytes most significant first, the order PNG uses for its lengths and sizes; 13,
// for instance, becomes 00 00 00 0D.
void appendBigEndian(std::string& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
}

}  // namespace

GltfModel plainModel() {
    GltfModel model;
    // Seventeen floats, 68 bytes: positions at 0 to 35, the two key times at 36 to 43, the two
    // translations at 44 to 67. The three buffer views and the buffer's byteLength of 68 below
    // must agree with these offsets.
    const float floats[] = {-10, -10, -5, 10, -10, -5, 0, 10, -5,  // triangle
                            0,   1,                                // key times
                            0,   0,   0, 0,  0,   1};              // translations
    model.buffer.resize(sizeof floats);
    std::memcpy(model.buffer.data(), floats, sizeof floats);
    model.json = nlohmann::json::parse(R"({
      "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
      "nodes": [{"name": "Wall", "mesh": 0}, {"name": "Eye", "camera": 0}],
      "cameras": [{"name": "Eye", "type": "perspective", "perspective": {"yfov": 0.8, "znear": 0.1, "zfar": 100}}],
      "meshes": [{"name": "Wall", "primitives": [{"attributes": {"POSITION": 0}}]}],
      "animations": [{"channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}],
                      "samplers": [{"input": 1, "output": 2}]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-10, -10, -5], "max": [10, 10, -5]},
        {"bufferView": 1, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
        {"bufferView": 2, "componentType": 5126, "count": 2, "type": "VEC3"}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 8},
                      {"buffer": 0, "byteOffset": 44, "byteLength": 24}],
      "buffers": [{"byteLength": 68, "uri": "scene.bin"}]})");
    return model;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path writeGltf(const std::filesystem::path& folder, const std::string& name, const GltfModel& model) {
    const std::filesystem::path path = folder / (name + ".gltf");
    writeBytes(path, model.json.dump());
    // scene.bin is written whatever the JSON's uri says, so a case that points the uri elsewhere
    // still finds this plain buffer beside the model.
    writeBytes(folder / "scene.bin", std::string(model.buffer.begin(), model.buffer.end()));
    return path;
}

std::string glbOf(const GltfModel& model) {
    nlohmann::json json = model.json;
    // Without a uri, the first buffer is the one binary glTF keeps in its binary chunk; a model
    // with no buffers is packed unchanged.
    if (json.contains("buffers") && !json["buffers"].empty()) json["buffers"][0].erase("uri");
    // Both chunks are padded to a multiple of four bytes, the JSON with spaces and the binary with
    // zero bytes; the plain 68-byte buffer needs no padding.
    std::string text = json.dump();
    while (text.size() % 4 != 0) text += ' ';
    std::string binary(model.buffer.begin(), model.buffer.end());
    while (binary.size() % 4 != 0) binary += '\0';
    std::string bytes;
    // The 12-byte header: the magic word, version 2, then a total length that counts the header,
    // both 8-byte chunk headers and both padded chunks.
    append(bytes, uint32_t{0x46546C67});
    append(bytes, uint32_t{2});
    append(bytes, static_cast<uint32_t>(12 + 8 + text.size() + 8 + binary.size()));
    // JSON chunk: its padded length, its type word, then the text.
    append(bytes, static_cast<uint32_t>(text.size()));
    append(bytes, uint32_t{0x4E4F534A});
    bytes += text;
    // Binary chunk in the same form, its length being the padded one.
    append(bytes, static_cast<uint32_t>(binary.size()));
    append(bytes, uint32_t{0x004E4942});
    return bytes + binary;
}

std::string pngHeader(uint32_t width, uint32_t height) {
    // The 8-byte PNG signature, then an IHDR chunk whose data is 13 bytes: width, height and the
    // five bytes below.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian(bytes, 13);
    bytes += "IHDR";
    appendBigEndian(bytes, width);
    appendBigEndian(bytes, height);
    bytes += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    appendBigEndian(bytes, 0);                         // CRC, which readers of the header skip
    return bytes;
}

}  // namespace import::testing
