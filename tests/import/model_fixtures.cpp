// Writers of the fixture files: glTF JSON with the buffer embedded as base64,
// binary glTF carrying that JSON, and OBJ text.
#include "model_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace import::testing {

namespace {

// Encodes bytes as base64 for the glTF data URI. Each group of three bytes forms a 24-bit number
// n, read as four 6-bit indices into the table. A group short of bytes ends in '=' padding: a last
// lone byte gives two characters and "==", two last bytes give three and "=". An empty input gives
// an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero so the leading indices come out right. The checks below
        // then put '=' where a missing byte's character would go.
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < bytes.size() ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? static_cast<uint32_t>(bytes[i + 2]) : 0);
        out += table[n >> 18 & 63];
        out += table[n >> 12 & 63];
        out += i + 1 < bytes.size() ? table[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

// Appends the value's bytes as they lie in memory, so the buffer holds them in the host's byte
// order. The glTF accessors read these floats and 16-bit or 32-bit indices straight from the
// buffer.
template <typename T>
void append(std::vector<uint8_t>& bytes, T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// A unit cube's corners and its 12 triangles, wound outward.
const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Sixteen-bit indices to match the accessor's component type 5123, glTF's unsigned short. Both
// meshes share this one cube, and their nodes place it at x = -3 and x = +3.
const uint16_t kTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                    {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
// Half the distance between the cube centres along x. The OBJ writer uses the same value, so both
// formats place the cubes alike.
constexpr double kCubeOffset = 3.0;

// Key times and the quaternion of a yaw about y.
const float kTimes[3] = {0.0f, 1.0f, 2.0f};

}  // namespace

// Linear over kFixtureSeconds: t runs from 0 to 1, z from 10 to -10 and yaw from 0 to pi. At 1
// second, for example, t = 0.5 gives z = 0 and yaw = pi/2, so the camera is between the cubes
// facing -x.
FixturePose fixtureCameraAt(double seconds) {
    const double t = seconds / kFixtureSeconds;
    return {0.0, 0.0, 10.0 - 20.0 * t, M_PI * t};
}

namespace {

std::vector<uint8_t> cubesBuffer() {
    // Buffer layout: cube positions (96 bytes), indices (72), key times (12),
    // translations (36), rotations (48).
    std::vector<uint8_t> bytes;
    // Every section is a multiple of four bytes (96, 72, 12, 36, 48), so each float view starts
    // 4-aligned. The JSON's buffer-view offsets 0, 96, 168, 180 and 216 are the running sums of
    // these sizes, giving 264 bytes in all.
    for (const auto& c : kCorners)
        for (float v : c) append(bytes, v);
    for (const auto& t : kTriangles)
        for (uint16_t i : t) append(bytes, i);
    for (float t : kTimes) append(bytes, t);
    // The translation keys sample the same pose function the tests check frames against. Only
    // three keys are written, so the importer's interpolation must reproduce the pose between
    // them.
    for (float t : kTimes) {
        const FixturePose p = fixtureCameraAt(t);
        append(bytes, static_cast<float>(p.x));
        append(bytes, static_cast<float>(p.y));
        append(bytes, static_cast<float>(p.z));
    }
    for (float t : kTimes) {
        // A turn about y as a quaternion in glTF's x, y, z, w order: (0, sin(yaw/2), 0,
        // cos(yaw/2)). At 2 seconds yaw is pi, which gives (0, 1, 0, 0).
        const double half = fixtureCameraAt(t).yaw / 2.0;
        append(bytes, 0.0f);
        append(bytes, static_cast<float>(std::sin(half)));
        append(bytes, 0.0f);
        append(bytes, static_cast<float>(std::cos(half)));
    }
    return bytes;
}

// The scene's JSON; the buffer is embedded as base64 or, for binary glTF,
// left to the file's binary chunk.
std::string cubesJson(bool embedBuffer) {
    // The byte count goes into byteLength in both cases, so the binary file's JSON declares the
    // 264 unpadded bytes.
    const std::vector<uint8_t> bytes = cubesBuffer();
    std::ostringstream json;
    // Both meshes use accessors 0 and 1, so the cubes differ only in node translation and
    // material. Node 2's fixed translation is overridden by the animation's translation channel.
    // Accessor 2 carries min and max, as glTF requires of an animation input. Component type 5126
    // is glTF's float.
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1,2]}],)"
         << R"("nodes":[{"name":"RedCube","mesh":0,"translation":[)" << -kCubeOffset << R"(,0,0]},)"
         << R"({"name":"GreenCube","mesh":1,"translation":[)" << kCubeOffset << R"(,0,0]},)"
         << R"({"name":"Flyer","camera":0,"translation":[0,0,10]}],)"
         << R"("cameras":[{"name":"Flyer","type":"perspective","perspective":{"yfov":0.9,"aspectRatio":1.0,"znear":0.1,"zfar":100}}],)"
         << R"("meshes":[{"name":"Red","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]},)"
         << R"({"name":"Green","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":1}]}],)"
         << R"("materials":[{"name":"RedPaint","pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}},)"
         << R"({"name":"GreenPaint","pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}}],)"
         << R"("animations":[{"channels":[{"sampler":0,"target":{"node":2,"path":"translation"}},)"
         << R"({"sampler":1,"target":{"node":2,"path":"rotation"}}],)"
         << R"("samplers":[{"input":2,"output":3,"interpolation":"LINEAR"},{"input":2,"output":4,"interpolation":"LINEAR"}]}],)"
         << R"("accessors":[)"
         << R"({"bufferView":0,"componentType":5126,"count":8,"type":"VEC3","min":[-1,-1,-1],"max":[1,1,1]},)"
         << R"({"bufferView":1,"componentType":5123,"count":36,"type":"SCALAR"},)"
         << R"({"bufferView":2,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[2]},)"
         << R"({"bufferView":3,"componentType":5126,"count":3,"type":"VEC3"},)"
         << R"({"bufferView":4,"componentType":5126,"count":3,"type":"VEC4"}],)"
         << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":96},{"buffer":0,"byteOffset":96,"byteLength":72},)"
         << R"({"buffer":0,"byteOffset":168,"byteLength":12},{"buffer":0,"byteOffset":180,"byteLength":36},)"
         << R"({"buffer":0,"byteOffset":216,"byteLength":48}],)"
         << R"("buffers":[{"byteLength":)" << bytes.size();
    // Without a uri, the buffer refers to the binary file's BIN chunk.
    if (embedBuffer) json << R"(,"uri":"data:application/octet-stream;base64,)" << base64(bytes) << '"';
    json << "}]}";
    return json.str();
}

}  // namespace

std::string cubesGltf() { return cubesJson(true); }

void writeCubesGltf(const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << cubesGltf(); }

// Binary glTF layout: a 12-byte header (magic, version 2, total length), then a JSON chunk and a
// BIN chunk. Each chunk has an 8-byte header of length and type. Chunk lengths must be multiples
// of four, so the JSON is padded with spaces and the binary with zeros.
void writeCubesGlb(const std::filesystem::path& path) {
    std::string json = cubesJson(false);
    while (json.size() % 4 != 0) json += ' ';
    std::vector<uint8_t> binary = cubesBuffer();
    while (binary.size() % 4 != 0) binary.push_back(0);
    std::vector<uint8_t> bytes;
    append(bytes, uint32_t{0x46546C67});  // "glTF"
    append(bytes, uint32_t{2});
    // The total counts the 12-byte header, both 8-byte chunk headers and the padded chunk bodies.
    append(bytes, static_cast<uint32_t>(12 + 8 + json.size() + 8 + binary.size()));
    append(bytes, static_cast<uint32_t>(json.size()));
    append(bytes, uint32_t{0x4E4F534A});  // "JSON"
    bytes.insert(bytes.end(), json.begin(), json.end());
    append(bytes, static_cast<uint32_t>(binary.size()));
    append(bytes, uint32_t{0x004E4942});  // "BIN"
    bytes.insert(bytes.end(), binary.begin(), binary.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A 318 x 318 grid has 101,124 vertices, too many for 16-bit indices, so the indices are 32-bit
// (component type 5125).
void writeLandscapeGltf(const std::filesystem::path& path) {
    constexpr int kSide = 318;  // 317 x 317 quads: 200,978 triangles
    constexpr int kKeys = 61;   // one a second
    std::vector<uint8_t> bytes;
    // The grid is centred on the origin, with x and z running from -159 to 158. A sine-cosine wave
    // keeps the height within plus or minus 3.
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            append(bytes, static_cast<float>(x - kSide / 2));
            append(bytes, static_cast<float>(3.0 * std::sin(x * 0.1) * std::cos(z * 0.13)));
            append(bytes, static_cast<float>(z - kSide / 2));
        }
    const size_t indexOffset = bytes.size();
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x) {
            // A quad has corners a and b on one row and c and d on the next. It splits into the
            // triangles a, c, b and b, c, d.
            const uint32_t a = static_cast<uint32_t>(z * kSide + x), b = a + 1, c = a + kSide, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) append(bytes, i);
        }
    const size_t timeOffset = bytes.size();
    for (int k = 0; k < kKeys; ++k) append(bytes, static_cast<float>(k));
    const size_t moveOffset = bytes.size();
    for (int k = 0; k < kKeys; ++k) {
        // Keys 0 and 60 land at the same point on the circle (radius 100, height 25), so the
        // flight ends where it began.
        const double angle = 2.0 * M_PI * k / (kKeys - 1);
        append(bytes, static_cast<float>(100.0 * std::sin(angle)));
        append(bytes, 25.0f);
        append(bytes, static_cast<float>(100.0 * std::cos(angle)));
    }
    const size_t turnOffset = bytes.size();
    for (int k = 0; k < kKeys; ++k) {
        // Looking along the circle's tangent, a little down.
        const double yaw = 2.0 * M_PI * k / (kKeys - 1) + M_PI / 2.0 + M_PI;
        const double pitch = -0.3;
        // This is the yaw quaternion times the pitch quaternion, expanded by hand. Pitch about x
        // acts first and yaw about y second. The half-turn added to the yaw points the view along
        // the circle's tangent, and the pitch of -0.3 radians tilts it down.
        const double cy = std::cos(yaw / 2), sy = std::sin(yaw / 2), cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
        append(bytes, static_cast<float>(cy * sp));
        append(bytes, static_cast<float>(sy * cp));
        append(bytes, static_cast<float>(-sy * sp));
        append(bytes, static_cast<float>(cy * cp));
    }
    const size_t vertexCount = static_cast<size_t>(kSide) * kSide;
    const size_t indexCount = static_cast<size_t>(kSide - 1) * (kSide - 1) * 6;
    std::ostringstream json;
    // The samplers name no interpolation, which glTF reads as LINEAR. The buffer is always
    // embedded as base64 here, since this writer only produces text glTF.
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
         << R"("nodes":[{"name":"Land","mesh":0},{"name":"Drone","camera":0}],)"
         << R"("cameras":[{"name":"Drone","type":"perspective","perspective":{"yfov":0.9,"aspectRatio":1.0,"znear":0.5,"zfar":1000}}],)"
         << R"("meshes":[{"name":"Land","primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],)"
         << R"("materials":[{"name":"Grass","pbrMetallicRoughness":{"baseColorFactor":[0.2,0.7,0.1,1]}}],)"
         << R"("animations":[{"channels":[{"sampler":0,"target":{"node":1,"path":"translation"}},)"
         << R"({"sampler":1,"target":{"node":1,"path":"rotation"}}],)"
         << R"("samplers":[{"input":2,"output":3},{"input":2,"output":4}]}],)"
         << R"("accessors":[)"
         << R"({"bufferView":0,"componentType":5126,"count":)" << vertexCount << R"(,"type":"VEC3","min":[)"
         << -kSide / 2 << ",-3," << -kSide / 2 << "],\"max\":[" << kSide / 2 << ",3," << kSide / 2 << "]},"
         << R"({"bufferView":1,"componentType":5125,"count":)" << indexCount << R"(,"type":"SCALAR"},)"
         << R"({"bufferView":2,"componentType":5126,"count":)" << kKeys << R"(,"type":"SCALAR","min":[0],"max":[)"
         << kKeys - 1 << "]},"
         << R"({"bufferView":3,"componentType":5126,"count":)" << kKeys << R"(,"type":"VEC3"},)"
         << R"({"bufferView":4,"componentType":5126,"count":)" << kKeys << R"(,"type":"VEC4"}],)"
         << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << indexOffset << "},"
         << R"({"buffer":0,"byteOffset":)" << indexOffset << R"(,"byteLength":)" << timeOffset - indexOffset << "},"
         << R"({"buffer":0,"byteOffset":)" << timeOffset << R"(,"byteLength":)" << moveOffset - timeOffset << "},"
         << R"({"buffer":0,"byteOffset":)" << moveOffset << R"(,"byteLength":)" << turnOffset - moveOffset << "},"
         << R"({"buffer":0,"byteOffset":)" << turnOffset << R"(,"byteLength":)" << bytes.size() - turnOffset << "}],"
         << R"("buffers":[{"byteLength":)" << bytes.size() << R"(,"uri":"data:application/octet-stream;base64,)"
         << base64(bytes) << R"("}]})";
    std::ofstream(path, std::ios::binary) << json.str();
}

// OBJ vertex indices are 1-based and count across the whole file. The second cube's faces
// therefore add 8 to reach its own corners.
void writeCubesObj(const std::filesystem::path& objPath) {
    std::filesystem::path mtlPath = objPath;
    mtlPath.replace_extension(".mtl");
    // The MTL takes the OBJ's stem and sits beside it. The mtllib line names it by file name only,
    // so it is found relative to the OBJ.
    std::ofstream(mtlPath) << "newmtl RedPaint\nKd 1 0 0\n\nnewmtl GreenPaint\nKd 0 1 0\n";
    std::ofstream obj(objPath);
    obj << "mtllib " << mtlPath.filename().string() << "\n";
    const char* names[2] = {"Red", "Green"};
    const char* materials[2] = {"RedPaint", "GreenPaint"};
    for (int cube = 0; cube < 2; ++cube) {
        const double offset = cube == 0 ? -kCubeOffset : kCubeOffset;
        obj << "o " << names[cube] << "\nusemtl " << materials[cube] << "\n";
        // Only x is shifted; the corners keep y and z, so the cubes sit at x = -3 and x = +3 as in
        // the glTF scene.
        for (const auto& c : kCorners) obj << "v " << c[0] + offset << ' ' << c[1] << ' ' << c[2] << "\n";
        for (const auto& t : kTriangles)
            obj << "f " << t[0] + 1 + 8 * cube << ' ' << t[1] + 1 + 8 * cube << ' ' << t[2] + 1 + 8 * cube << "\n";
    }
}

}  // namespace import::testing
