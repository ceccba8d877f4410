// The city: value-noise ground, blocks of one building each between streets,
// a grid per tile whose cell size shrinks as the triangle count grows. A
// grid cell with a corner on a building goes to the tile's building mesh,
// the others to its ground mesh, so each mesh is a compact piece of land.
#include "big_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camera_keys.h"
#include "geometry.h"
#include "prng.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "scene/script_fields.h"
#include "script_lines.h"

namespace bigscene {

namespace {

constexpr double kLandSide = 16000.0;  // units; the land spans -8000 to 8000 across and down
constexpr double kBlockSide = 320.0;
constexpr double kStreetWidth = 48.0;
// The lattice stores 17 x 17 values, so the corner one past the last cell still exists.
constexpr int32_t kNoiseCells = 16;  // the ground's noise lattice across the land
constexpr double kHillHeight = 260.0;
constexpr double kTallest = 420.0;
constexpr int32_t kMostCells = 180;  // 2 x 180^2 faces per tile stays under 65536
constexpr double kPi = 3.14159265358979323846;

// Palette: ground, then the building colours.
constexpr uint32_t kPaletteWords[] = {0x0048D848u, 0x00E0E0E0u, 0x00E8B040u, 0x004888E8u, 0x00D86060u};
// Building materials are 1 to 4, which index the palette words after the ground colour at 0.
constexpr int32_t kBuildingColours = 4;

// Rounds to whole thousandths: 12.3456 units becomes 12346.
int32_t milli(double units) { return static_cast<int32_t>(std::lround(units * 1000.0)); }

// Maps 0, 0.5 and 1 to themselves, with zero slope at both ends, so the noise has no creases at
// lattice lines.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

// Accepts digits with an optional single k or M as the last character, then an optional colon and
// seed. For example, "250k:7" gives 250000 triangles and seed 7. settings is written only on
// success, and without a colon the seed stays as it was.
std::optional<std::string> parseSettings(const std::string& text, Settings& settings) {
    const std::string bad = "\"" + text + "\" is not COUNT or COUNT:SEED (a count of " +
                            std::to_string(kLeastTriangles) + " to " + std::to_string(kMostTriangles) +
                            " triangles, k or M allowed; a seed from 0)";
    const size_t colon = text.find(':');
    const std::string count = text.substr(0, colon);
    // At most 12 digits keeps the value, even after multiplying by a million, within int64.
    if (count.empty() || count.size() > 12) return bad;
    int64_t value = 0;
    size_t i = 0;
    for (; i < count.size() && count[i] >= '0' && count[i] <= '9'; ++i) value = value * 10 + (count[i] - '0');
    // The text must start with a digit, so "k" alone is refused.
    if (i == 0) return bad;
    if (i + 1 == count.size() && (count[i] == 'k' || count[i] == 'M'))
        value *= count[i] == 'k' ? 1000 : 1000000;
    else if (i != count.size())
        return bad;
    if (value < kLeastTriangles || value > kMostTriangles) return bad;
    uint64_t seed = settings.seed;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // At most 18 digits keeps the seed within uint64.
        if (digits.empty() || digits.size() > 18) return bad;
        seed = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return bad;
            seed = seed * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    settings.triangles = value;
    settings.seed = seed;
    return std::nullopt;
}

CityScene::CityScene(const Settings& settings) : settings_(settings) {
    const double asked = static_cast<double>(std::clamp(settings.triangles, kLeastTriangles, kMostTriangles));
    // The tile count is the square root of asked / 2048, clamped to 2 to 24. The cells per tile
    // side make 2 x cells² x tiles² close to the asked count, and each cell becomes two triangles
    // in exactly one mesh. For 1000000: 22 tiles, 32 cells, 991232 triangles.
    tiles_ = static_cast<int32_t>(std::clamp(std::lround(std::sqrt(asked / 2048.0)), 2L, 24L));
    cells_ = static_cast<int32_t>(std::clamp(
        std::lround(std::sqrt(asked / (2.0 * tiles_ * tiles_))), 1L, static_cast<long>(kMostCells)));

    scenegen::Prng prng(settings.seed * 0x9E3779B97F4A7C15ull + 12345u);
    lattice_.resize(static_cast<size_t>((kNoiseCells + 1) * (kNoiseCells + 1)));
    // Draw order matters: the lattice first, then one or two draws per block, row by row. A second
    // draw happens only when the block is not a park, so changing any step changes the whole city
    // for a seed.
    for (double& v : lattice_) v = prng.unit();
    // 16000 / 320 gives 50 x 50 blocks.
    const int32_t blocks = static_cast<int32_t>(kLandSide / kBlockSide);
    blocks_.resize(static_cast<size_t>(blocks * blocks));
    for (int32_t by = 0; by < blocks; ++by) {
        for (int32_t bx = 0; bx < blocks; ++bx) {
            // Taller towards the middle; some blocks are parks.
            const double across = (bx + 0.5) / blocks - 0.5, down = (by + 0.5) / blocks - 0.5;
            // centre is 1 in the middle and falls to 0 at half the land's width from it, so blocks
            // nearer the corners, when not parks, get the lowest height of 30.
            const double centre = 1.0 - std::min(1.0, 2.0 * std::sqrt(across * across + down * down));
            const double height = prng.unit() < 0.2 ? 0.0 : 30.0 + (kTallest - 30.0) * centre * prng.unit();
            blocks_[static_cast<size_t>(by * blocks + bx)] = height;
        }
    }

    // The camera circles the middle above the roofs, rising and falling,
    // looking ahead and down.
    std::vector<flightkit::KeyPose> keys;
    // f runs to frames_ inclusive, and at f = frames_ the turn is a full circle, so the last key
    // repeats the first position.
    for (int32_t f = 0; f <= frames_; ++f) {
        const double turn = 2.0 * kPi * f / frames_;
        // The radius swings 15% around 4800 units, between 4080 and 5520.
        const double radius = 0.3 * kLandSide * (1.0 + 0.15 * std::sin(2.0 * turn));
        // The altitude stays 260 above the highest hill plus the tallest roof, give or take 120.
        const double altitude = kHillHeight + kTallest + 260.0 + 120.0 * std::sin(3.0 * turn);
        const flightkit::Point position{radius * std::cos(turn), altitude, radius * std::sin(turn)};
        // The derivative of (cos, sin) along the circle, so the camera looks along its own path,
        // pitched 0.3 radians down.
        const flightkit::Point ahead{-std::sin(turn), 0.0, std::cos(turn)};
        const double pitch = 0.3;
        const flightkit::Point forward =
            flightkit::unitVector(ahead * std::cos(pitch) + flightkit::Point{0.0, -std::sin(pitch), 0.0});
        const flightkit::Point right = flightkit::unitVector(flightkit::crossProduct(forward, {0.0, 1.0, 0.0}));
        const flightkit::Point up = flightkit::crossProduct(right, forward);
        // The rotation rows are right, up and backward; the third row is the forward direction
        // negated.
        keys.push_back({position, {right, up, forward * -1.0}});
    }
    // One more key than frames, a copy of the last, carries the last frame's rotation.
    keys.push_back(keys.back());
    const flightkit::CameraLines camera = flightkit::encodeCamera(keys);

    flightkit::ScriptLines out;
    out.add("mc %d", static_cast<int>(std::size(kPaletteWords)));
    for (uint32_t word : kPaletteWords) out.add("d %u", word);
    for (const auto& row : camera.matrixRows) out.add("m %d %d %d", row[0], row[1], row[2]);
    out.add("c %d %d %d", 5000, 14000000, 1200);
    for (const auto& p : camera.positions) out.add("cp %d %d %d", p[0], p[1], p[2]);
    for (const auto& r : camera.rotations) out.add("cr %d %d %d %d", r[0], r[1], r[2], r[3]);
    out.add("tl %d %d", frames_, frames_);
    out.add("to %d", 0);
    // The header is kept so that script, scene and export can each start from the same lines.
    header_ = out.take();
}

double CityScene::groundHeight(double x, double z) const {
    // Bilinear value noise with smoothed weights, two octaves.
    double total = 0.0;
    double amplitude = kHillHeight * 0.7;
    for (int32_t octave = 0; octave < 2; ++octave) {
        // Octave 0 uses an 8-cell grid with weight 182, and octave 1 the full 16 with weight 78.
        // Both read the same lattice, so octave 0 uses only its first 9 x 9 values.
        const int32_t cells = kNoiseCells >> (1 - octave);
        const double u = (x / kLandSide + 0.5) * cells, v = (z / kLandSide + 0.5) * cells;
        // Clamping to cells - 1 lets the far edge, where u equals cells, use the last cell with s
        // = 1 instead of reading past the lattice.
        const int32_t i = std::clamp(static_cast<int32_t>(std::floor(u)), 0, cells - 1);
        const int32_t j = std::clamp(static_cast<int32_t>(std::floor(v)), 0, cells - 1);
        const double s = smooth(u - i), t = smooth(v - j);
        auto at = [&](int32_t a, int32_t b) { return lattice_[static_cast<size_t>(b * (kNoiseCells + 1) + a)]; };
        const double top = at(i, j) + (at(i + 1, j) - at(i, j)) * s;
        const double bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * s;
        total += amplitude * (top + (bottom - top) * t);
        amplitude = kHillHeight * 0.3;
    }
    return total;
}

double CityScene::buildingHeight(double x, double z) const {
    const double u = x + kLandSide / 2, v = z + kLandSide / 2;
    const int32_t blocks = static_cast<int32_t>(kLandSide / kBlockSide);
    const int32_t bx = std::clamp(static_cast<int32_t>(u / kBlockSide), 0, blocks - 1);
    const int32_t by = std::clamp(static_cast<int32_t>(v / kBlockSide), 0, blocks - 1);
    const double inX = u - bx * kBlockSide, inZ = v - by * kBlockSide;
    const double half = kStreetWidth / 2;
    // Each block keeps a 24-unit margin on every side, so two neighbouring blocks leave a 48-unit
    // street between them. For example, x = -7670 is 10 units into block 1 and is street.
    if (inX < half || inX > kBlockSide - half || inZ < half || inZ > kBlockSide - half) return 0.0;
    return blocks_[static_cast<size_t>(by * blocks + bx)];
}

void CityScene::mesh(int32_t k, MeshLines& out) const {
    // Even k is a tile's ground and odd k its buildings, and tiles run row by row. With 4 tiles, k
    // = 5 is the buildings of tile (2, 0), named city02_00 with material 1 + 14 % 4 = 3.
    const int32_t tile = k / 2;
    const bool buildings = k % 2 == 1;
    const int32_t tileX = tile % tiles_, tileZ = tile / tiles_;
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d_%02d", buildings ? "city" : "land", tileX, tileZ);
    out.name = name;
    out.material = buildings ? 1 + (tileX * 7 + tileZ * 3) % kBuildingColours : 0;
    out.vertices.clear();
    out.faces.clear();

    const int32_t side = cells_ + 1;
    // Tiles share their edge points at the same world positions, so heights match across seams.
    const double step = kLandSide / (static_cast<double>(tiles_) * cells_);
    std::vector<double> height(static_cast<size_t>(side * side));
    std::vector<char> built(static_cast<size_t>(side * side));
    // Stays -1 until a kept cell first uses the point. A mesh therefore holds only its own
    // vertices, numbered from 0, and a mesh with no faces has no vertices.
    std::vector<int32_t> local(static_cast<size_t>(side * side), -1);
    auto worldX = [&](int32_t i) { return -kLandSide / 2 + (static_cast<double>(tileX) * cells_ + i) * step; };
    auto worldZ = [&](int32_t j) { return -kLandSide / 2 + (static_cast<double>(tileZ) * cells_ + j) * step; };
    for (int32_t j = 0; j < side; ++j) {
        for (int32_t i = 0; i < side; ++i) {
            const double x = worldX(i), z = worldZ(j);
            const double roof = buildingHeight(x, z);
            height[static_cast<size_t>(j * side + i)] = groundHeight(x, z) + roof;
            built[static_cast<size_t>(j * side + i)] = roof > 0.0;
        }
    }
    auto vertex = [&](int32_t i, int32_t j) {
        int32_t& index = local[static_cast<size_t>(j * side + i)];
        if (index < 0) {
            index = static_cast<int32_t>(out.vertices.size() / 3);
            // Vertices are world coordinates (y up); only the camera lines
            // use the script's axes.
            out.vertices.push_back(milli(worldX(i)));
            out.vertices.push_back(milli(height[static_cast<size_t>(j * side + i)]));
            out.vertices.push_back(milli(worldZ(j)));
        }
        return index;
    };
    for (int32_t j = 0; j < cells_; ++j) {
        for (int32_t i = 0; i < cells_; ++i) {
            auto isBuilt = [&](int32_t a, int32_t b) { return built[static_cast<size_t>(b * side + a)] != 0; };
            // A cell that touches a roof at any corner joins the building mesh, so the cells along
            // a block's edge carry the slope from the ground up to the roof.
            const bool onBuilding = isBuilt(i, j) || isBuilt(i + 1, j) || isBuilt(i, j + 1) || isBuilt(i + 1, j + 1);
            if (onBuilding != buildings) continue;
            const int32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1), d = vertex(i + 1, j + 1);
            // Counter-clockwise seen from above.
            out.faces.insert(out.faces.end(), {a, c, b, b, c, d});
        }
    }
}

void writeScript(const CityScene& city, std::ostream& out) {
    out << city.header();
    MeshLines mesh;
    std::string text;
    char line[64];
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, mesh);
        // Empty meshes are skipped, so the script can hold fewer meshes than meshCount.
        if (mesh.faces.empty()) continue;
        text.clear();
        // Each mesh is gathered into text and written in one piece.
        auto add = [&](int length) { text.append(line, static_cast<size_t>(length)); };
        add(std::snprintf(line, sizeof line, "n %s\r\n", mesh.name.c_str()));
        add(std::snprintf(line, sizeof line, "vc %zu\r\nic %zu\r\n", mesh.vertices.size() / 3, mesh.faces.size() / 3));
        for (size_t i = 0; i < mesh.vertices.size(); i += 3)
            add(std::snprintf(line, sizeof line, "v %d %d %d\r\n", mesh.vertices[i], mesh.vertices[i + 1],
                              mesh.vertices[i + 2]));
        for (size_t i = 0; i < mesh.faces.size(); i += 3)
            add(std::snprintf(line, sizeof line, "i %d %d %d\r\n", mesh.faces[i], mesh.faces[i + 1], mesh.faces[i + 2]));
        add(std::snprintf(line, sizeof line, "mr %d\r\n", mesh.material));
        out << text;
    }
}

std::optional<std::string> buildScene(const CityScene& city, glyph::Scene& scene) {
    std::string header = city.header();
    header += '\xFF';
    // The header alone sets up the scene first; the meshes are then built directly rather than
    // parsed from text.
    if (auto refusal = glyph::parseScene(reinterpret_cast<const uint8_t*>(header.data()), header.size(), "city", scene))
        return refusal;
    MeshLines lines;
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, lines);
        if (lines.faces.empty()) continue;
        glyph::Mesh* mesh = scene.newMesh();
        mesh->setName(lines.name.c_str());
        const auto vertexCount = static_cast<int32_t>(lines.vertices.size() / 3);
        const auto faceCount = static_cast<int32_t>(lines.faces.size() / 3);
        mesh->allocateVertices(vertexCount);
        // Read as the parser reads the written digits: a float, times a thousandth.
        auto read = [&](size_t i) { return glyph::fromThousandths(static_cast<float>(lines.vertices[i])); };
        for (int32_t i = 0; i < vertexCount; ++i) {
            const size_t at = static_cast<size_t>(i) * 3;
            mesh->setVertex(i, read(at), read(at + 1), read(at + 2));
        }
        mesh->allocateFaces(faceCount);
        for (int32_t i = 0; i < faceCount; ++i) {
            const size_t at = static_cast<size_t>(i) * 3;
            mesh->setFace(i, lines.faces[at], lines.faces[at + 1], lines.faces[at + 2]);
        }
        // material is 0 to 4, within the five palette words the header lists.
        mesh->color = scene.palette[lines.material];
        mesh->finalize();
    }
    return std::nullopt;
}

namespace {

void writeUnits(std::ostream& out, int32_t thousandths) {
    char text[24];
    // The sign is written separately from the whole part, so -500 becomes " -0.500" instead of
    // losing its sign on the zero.
    const int32_t whole = std::abs(thousandths) / 1000, part = std::abs(thousandths) % 1000;
    const int length = std::snprintf(text, sizeof text, " %s%d.%03d", thousandths < 0 ? "-" : "", whole, part);
    out.write(text, length);
}

}  // namespace

void writeObj(const CityScene& city, std::ostream& out) {
    out << "# " << city.meshCount() << " meshes of a generated city\n";
    MeshLines mesh;
    // OBJ indices are 1-based and shared across the file, so each mesh's indices are offset by all
    // vertices before it. After a first mesh with 100 vertices, the second mesh's vertex 0 is
    // written as 101.
    int64_t base = 1;
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, mesh);
        if (mesh.faces.empty()) continue;
        out << "o " << mesh.name << '\n';
        for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
            out << 'v';
            for (int a = 0; a < 3; ++a) writeUnits(out, mesh.vertices[i + static_cast<size_t>(a)]);
            out << '\n';
        }
        for (size_t i = 0; i < mesh.faces.size(); i += 3)
            out << "f " << base + mesh.faces[i] << ' ' << base + mesh.faces[i + 1] << ' ' << base + mesh.faces[i + 2]
                << '\n';
        base += static_cast<int64_t>(mesh.vertices.size() / 3);
    }
}

// The header states every size and bound before the binary, so one pass measures them first. Two
// more passes then write positions and indices, regenerating each mesh every time so only one mesh
// is held at once.
void writeGlb(const CityScene& city, std::ostream& out) {
    // A first pass for the sizes and bounds the header states.
    MeshLines mesh;
    int64_t vertices = 0, indices = 0;
    float low[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, high[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    auto worldOf = [](const MeshLines& m, size_t i, float (&p)[3]) {
        // Positions come from the rounded thousandths, matching the script and OBJ outputs.
        for (size_t a = 0; a < 3; ++a) p[a] = static_cast<float>(m.vertices[i + a] / 1000.0);
    };
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, mesh);
        if (mesh.faces.empty()) continue;
        for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
            float p[3];
            worldOf(mesh, i, p);
            for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
        }
        vertices += static_cast<int64_t>(mesh.vertices.size() / 3);
        indices += static_cast<int64_t>(mesh.faces.size());
    }
    const int64_t positionBytes = vertices * 12, indexBytes = indices * 4;
    char json[1024];
    std::snprintf(json, sizeof json,
                  "{\"asset\":{\"version\":\"2.0\",\"generator\":\"scenegen city\"},\"scene\":0,"
                  "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"name\":\"city\"}],"
                  "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.85,0.85,0.85,1]}}],"
                  "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"material\":0}]}],"
                  "\"buffers\":[{\"byteLength\":%lld}],"
                  "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":%lld,\"target\":34962},"
                  "{\"buffer\":0,\"byteOffset\":%lld,\"byteLength\":%lld,\"target\":34963}],"
                  "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":%lld,\"type\":\"VEC3\","
                  "\"min\":[%.9g,%.9g,%.9g],\"max\":[%.9g,%.9g,%.9g]},"
                  "{\"bufferView\":1,\"componentType\":5125,\"count\":%lld,\"type\":\"SCALAR\"}]}",
                  static_cast<long long>(positionBytes + indexBytes), static_cast<long long>(positionBytes),
                  static_cast<long long>(positionBytes), static_cast<long long>(indexBytes),
                  static_cast<long long>(vertices), low[0], low[1], low[2], high[0], high[1], high[2],
                  static_cast<long long>(indices));
    std::string text = json;
    while (text.size() % 4 != 0) text += ' ';
    const uint64_t binary = static_cast<uint64_t>(positionBytes + indexBytes);
    auto word = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    word(0x46546C67u);  // "glTF"
    word(2);
    // The total file length: the 12-byte file header, then each chunk with its 8-byte chunk
    // header.
    word(static_cast<uint32_t>(12 + 8 + text.size() + 8 + binary));
    word(static_cast<uint32_t>(text.size()));
    word(0x4E4F534Au);  // "JSON"
    out << text;
    word(static_cast<uint32_t>(binary));
    word(0x004E4942u);  // "BIN"
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, mesh);
        // Meshes without faces have no vertices, so these passes need not skip them to stay in
        // step with the first.
        for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
            float p[3];
            worldOf(mesh, i, p);
            out.write(reinterpret_cast<const char*>(p), sizeof p);
        }
    }
    uint32_t base = 0;
    for (int32_t k = 0; k < city.meshCount(); ++k) {
        city.mesh(k, mesh);
        // All meshes form one primitive, so each mesh's indices are offset by the vertices written
        // before it.
        for (int32_t index : mesh.faces) word(base + static_cast<uint32_t>(index));
        base += static_cast<uint32_t>(mesh.vertices.size() / 3);
    }
}

}  // namespace bigscene
