// Writers of the scene in each format. Coordinates are computed once in the
// scene's y-up space; the COLLADA and FBX files state z-up and get their
// coordinates turned to match, so the importer's reading of the up axis is
// part of what they test.
#include "scene_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace import::testing {

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

// Three-component vector helpers. unit divides by the length, so it needs a nonzero vector.
Vec add(Vec a, Vec b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec times(Vec a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec unit(Vec a) { return times(a, 1.0 / std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])); }
Vec cross(Vec a, Vec b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// Matrices act on column vectors, with the translation in the last column.
Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
    return m;
}

// Plain row-by-column product. product(parent, child) maps a child's coordinates into its
// parent's, which is the order chainPose relies on.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) m[r][c] += a[r][k] * b[k][c];
    return m;
}

// Builds translation * rotation * scale. The unit quaternion (x, y, z, w) becomes a rotation
// matrix, column j is scaled by s[j], and t fills the fourth column. For q = (0, 0, 0, 1) and s =
// (1, 1, 1) the upper 3x3 is the identity. The formula assumes q has unit length.
Matrix trs(Vec t, Quat q, Vec s) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    Matrix m = identity();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] = r[i][j] * s[static_cast<size_t>(j)];
        m[i][3] = t[static_cast<size_t>(i)];
    }
    return m;
}

// Hamilton product in x, y, z, w order. The result applies b's rotation first and then a's.
Quat multiply(Quat a, Quat b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// Linear between keys for translations; rotations of the fixtures turn
// less than 90 degrees between keys, where normalised lerp and slerp agree
// closely enough for placing boxes (the importer is checked separately).
template <typename T>
T sampleKeys(const std::vector<double>& keyTimes, const std::vector<T>& values, double t) {
    // Requires keyTimes to be non-empty, ascending and as long as values. Times before the first
    // key or after the last clamp to the end values.
    if (t <= keyTimes.front()) return values.front();
    if (t >= keyTimes.back()) return values.back();
    size_t k = 0;
    while (keyTimes[k + 1] <= t) ++k;
    const double s = (t - keyTimes[k]) / (keyTimes[k + 1] - keyTimes[k]);
    T out{};
    // The blend is component by component, so a blended quaternion comes out shorter than unit
    // length. Callers renormalise it.
    for (size_t c = 0; c < out.size(); ++c) out[c] = values[k][c] + (values[k + 1][c] - values[k][c]) * s;
    return out;
}

// The same base64 encoding as the model fixtures. Three bytes form a 24-bit number read as four
// 6-bit indices, and a short last group is padded with '='.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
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

// Appends the value's bytes as they lie in memory, in the host's byte order.
template <typename T>
void append(std::vector<uint8_t>& bytes, T value) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// A part of the scene as triangles in the scene's y-up space.
struct Part {
    std::string name;
    // Corners in the scene's y-up coordinates. Each writer converts them for its own format.
    std::vector<Vec> corners;
    std::vector<std::array<int, 3>> triangles;  // counter-clockwise seen from outside
    // Diffuse colour, written as given into each format's material.
    Vec rgb;
};

// The ground, when present, comes first, so it takes index 0 and the boxes follow in scene order.
// In glTF that index is shared by the part's node, mesh and material.
std::vector<Part> partsOf(const Scene& scene) {
    std::vector<Part> parts;
    // A 60 x 60 square at y = 0. Its first triangle has edges (0, 0, 60) and (60, 0, 60), whose
    // cross product is (0, 3600, 0), so it faces +y.
    if (scene.ground)
        parts.push_back({"Ground",
                         {{-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, -30}},
                         {{0, 1, 2}, {0, 2, 3}},
                         {0.5, 0.5, 0.5}});
    static const int kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // Each box is a cube of side 2 * half about its centre. It uses the same corner order and
    // triangles as the cube in the model fixtures.
    for (const Box& box : scene.boxes) {
        Part part{box.name,
                  {},
                  {{0, 2, 1},
                   {0, 3, 2},
                   {4, 5, 6},
                   {4, 6, 7},
                   {0, 1, 5},
                   {0, 5, 4},
                   {3, 6, 2},
                   {3, 7, 6},
                   {0, 4, 7},
                   {0, 7, 3},
                   {1, 2, 6},
                   {1, 6, 5}},
                  box.rgb};
        for (const auto& c : kCorner)
            part.corners.push_back(add(box.centre, {c[0] * box.half, c[1] * box.half, c[2] * box.half}));
        parts.push_back(part);
    }
    return parts;
}

// The scene's y-up coordinates as a z-up file writes them.
Vec zUp(Vec v) { return {v[0], -v[2], v[1]}; }

// Seventeen significant digits let every double read back as the same double, so the text formats
// carry the computed coordinates exactly.
std::string numbers(const std::vector<double>& values) {
    std::ostringstream out;
    out.precision(17);
    for (size_t i = 0; i < values.size(); ++i) out << (i > 0 ? " " : "") << values[i];
    return out.str();
}

}  // namespace

// Composed as yaw * pitch * roll. On a vector the roll about z acts first, then the pitch about x,
// then the yaw about y. Each factor is a half-angle quaternion.
Quat yawPitchRoll(double yaw, double pitch, double roll) {
    const Quat y{0.0, std::sin(yaw / 2), 0.0, std::cos(yaw / 2)};
    const Quat x{std::sin(pitch / 2), 0.0, 0.0, std::cos(pitch / 2)};
    const Quat z{0.0, 0.0, std::sin(roll / 2), std::cos(roll / 2)};
    return multiply(multiply(y, x), z);
}

// Walks the chain from root to camera, multiplying each node's local translation-rotation-scale
// onto the running matrix. Animated tracks override the static values at the given time. Missing
// values fall back to zero translation, identity rotation and unit scale.
Pose chainPose(const std::vector<ChainNode>& chain, double seconds) {
    Matrix global = identity();
    for (const ChainNode& node : chain) {
        Vec t = node.translation.value_or(Vec{0, 0, 0});
        Quat r = node.rotation.value_or(Quat{0, 0, 0, 1});
        // One times list serves both tracks, so each non-empty track needs one value per time.
        if (!node.translations.empty()) t = sampleKeys(node.times, node.translations, seconds);
        if (!node.rotations.empty()) {
            r = sampleKeys(node.times, node.rotations, seconds);
            // Renormalises the blended quaternion, since trs expects unit length.
            const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
            for (double& c : r) c /= n;
        }
        global = product(global, trs(t, r, node.scale.value_or(Vec{1, 1, 1})));
    }
    Pose pose;
    // The pose's back axis is the global z column. Right is rebuilt as the y column crossed with
    // back, and up as back crossed with right. This gives a right-handed orthonormal frame even
    // when scale stretches the columns.
    pose.position = {global[0][3], global[1][3], global[2][3]};
    pose.back = unit({global[0][2], global[1][2], global[2][2]});
    pose.right = unit(cross({global[0][1], global[1][1], global[2][1]}, pose.back));
    pose.up = cross(pose.back, pose.right);
    return pose;
}

// Puts four boxes of half-size 1 on a point ten units in front of the camera. Orange sits on that
// point, red 3.5 along the camera's left, green 3.5 along its right, and blue 3.5 along its up.
// Each colour thus marks one side of the view the pose should see.
Scene sceneAround(const Pose& pose) {
    const Vec ahead = add(pose.position, times(pose.back, -10.0));
    Scene scene;
    scene.ground = false;
    scene.boxes = {{"Target", ahead, 1.0, {1.0, 0.55, 0.0}},
                   {"Left", add(ahead, times(pose.right, -3.5)), 1.0, {1.0, 0.0, 0.0}},
                   {"Right", add(ahead, times(pose.right, 3.5)), 1.0, {0.0, 1.0, 0.0}},
                   {"Above", add(ahead, times(pose.up, 3.5)), 1.0, {0.0, 0.0, 1.0}}};
    return scene;
}

// Parts take node indices 0 to parts - 1, and the chain nodes follow in order. Each chain node but
// the last lists the next as its only child, and the last carries camera 0. The scene's roots are
// all parts plus the first chain node.
void writeGltf(const std::filesystem::path& path, const Scene& scene, const std::vector<ChainNode>& chain,
               bool binary) {
    std::vector<uint8_t> bytes;
    std::ostringstream accessors, views, meshes, materials, nodes, channels, samplers;
    accessors.precision(17);
    nodes.precision(17);
    int accessorCount = 0;
    // One buffer view and accessor per array.
    auto addAccessor = [&](size_t offset, size_t count, const char* type, int componentType, const std::string& extra) {
        if (accessorCount > 0) accessors << ',', views << ',';
        views << R"({"buffer":0,"byteOffset":)" << offset << R"(,"byteLength":)" << bytes.size() - offset << '}';
        accessors << R"({"bufferView":)" << accessorCount << R"(,"componentType":)" << componentType << R"(,"count":)"
                  << count << R"(,"type":")" << type << '"' << extra << '}';
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return accessorCount++;
    };
    const std::vector<Part> parts = partsOf(scene);
    std::ostringstream sceneNodes;
    int nodeCount = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        size_t offset = bytes.size();
        for (const Vec& c : part.corners)
            for (double v : c) append(bytes, static_cast<float>(v));
        // Component types 5126 and 5123 are glTF's float and unsigned short.
        const int positions = addAccessor(offset, part.corners.size(), "VEC3", 5126, "");
        offset = bytes.size();
        for (const auto& t : part.triangles)
            for (int i : t) append(bytes, static_cast<uint16_t>(i));
        const int indices = addAccessor(offset, part.triangles.size() * 3, "SCALAR", 5123, "");
        meshes << (p > 0 ? "," : "") << R"({"name":")" << part.name << R"(","primitives":[{"attributes":{"POSITION":)"
               << positions << R"(},"indices":)" << indices << R"(,"material":)" << p << "}]}";
        materials << (p > 0 ? "," : "") << R"({"name":")" << part.name
                  << R"(Paint","pbrMetallicRoughness":{"baseColorFactor":[)" << part.rgb[0] << ',' << part.rgb[1] << ','
                  << part.rgb[2] << ",1]}}";
        // Part p's node, mesh and material all share index p.
        nodes << (p > 0 ? "," : "") << R"({"name":")" << part.name << R"(","mesh":)" << p << '}';
        sceneNodes << (p > 0 ? "," : "") << nodeCount++;
    }
    int samplerCount = 0;
    for (size_t n = 0; n < chain.size(); ++n) {
        const ChainNode& node = chain[n];
        nodes << R"(,{"name":")" << node.name << '"';
        if (node.translation)
            nodes << R"(,"translation":[)" << (*node.translation)[0] << ',' << (*node.translation)[1] << ','
                  << (*node.translation)[2] << ']';
        if (node.rotation)
            nodes << R"(,"rotation":[)" << (*node.rotation)[0] << ',' << (*node.rotation)[1] << ','
                  << (*node.rotation)[2] << ',' << (*node.rotation)[3] << ']';
        if (node.scale)
            nodes << R"(,"scale":[)" << (*node.scale)[0] << ',' << (*node.scale)[1] << ',' << (*node.scale)[2] << ']';
        // Here nodeCount is this node's own index, so nodeCount + 1 is the next chain node.
        if (n + 1 < chain.size())
            nodes << R"(,"children":[)" << nodeCount + 1 << ']';
        else
            nodes << R"(,"camera":0)";
        nodes << '}';
        // One time accessor feeds both samplers of this node. Samplers and channels are numbered
        // together, one per animated property.
        if (!node.times.empty()) {
            size_t offset = bytes.size();
            for (double t : node.times) append(bytes, static_cast<float>(t));
            std::ostringstream range;
            // glTF requires min and max on an animation's input accessor.
            range << R"(,"min":[)" << node.times.front() << R"(],"max":[)" << node.times.back() << "]";
            const int input = addAccessor(offset, node.times.size(), "SCALAR", 5126, range.str());
            auto channel = [&](const char* property, int output) {
                channels << (samplerCount > 0 ? "," : "") << R"({"sampler":)" << samplerCount << R"(,"target":{"node":)"
                         << nodeCount << R"(,"path":")" << property << R"("}})";
                samplers << (samplerCount > 0 ? "," : "") << R"({"input":)" << input << R"(,"output":)" << output
                         << R"(,"interpolation":"LINEAR"})";
                ++samplerCount;
            };
            if (!node.translations.empty()) {
                offset = bytes.size();
                for (const Vec& v : node.translations)
                    for (double c : v) append(bytes, static_cast<float>(c));
                channel("translation", addAccessor(offset, node.translations.size(), "VEC3", 5126, ""));
            }
            if (!node.rotations.empty()) {
                offset = bytes.size();
                for (const Quat& q : node.rotations)
                    for (double c : q) append(bytes, static_cast<float>(c));
                channel("rotation", addAccessor(offset, node.rotations.size(), "VEC4", 5126, ""));
            }
        }
        // Only the chain's root joins the scene's root list. The comma is left out when there are
        // no parts.
        if (n == 0) sceneNodes << (nodeCount > 0 ? "," : "") << nodeCount;
        ++nodeCount;
    }
    std::ostringstream json;
    json << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" << sceneNodes.str() << "]}],"
         << R"("nodes":[)" << nodes.str() << "],";
    // A camera is declared only when there is a chain. kFieldOfView goes into yfov as it stands,
    // which glTF reads in radians.
    if (!chain.empty())
        json << R"("cameras":[{"name":"Lens","type":"perspective","perspective":{"yfov":)" << kFieldOfView
             << R"(,"aspectRatio":1.5,"znear":0.1,"zfar":200}}],)";
    json << R"("meshes":[)" << meshes.str() << R"(],"materials":[)" << materials.str() << "],";
    if (samplerCount > 0)
        json << R"("animations":[{"channels":[)" << channels.str() << R"(],"samplers":[)" << samplers.str() << "]}],";
    json << R"("accessors":[)" << accessors.str() << R"(],"bufferViews":[)" << views.str()
         << R"(],"buffers":[{"byteLength":)" << bytes.size();
    // For binary output the buffer has no uri and is read from the BIN chunk.
    if (!binary) json << R"(,"uri":"data:application/octet-stream;base64,)" << base64(bytes) << '"';
    json << "}]}";
    if (!binary) {
        std::ofstream(path, std::ios::binary) << json.str();
        return;
    }
    // Binary glTF: a 12-byte header of magic, version 2 and total length, then the JSON chunk
    // padded with spaces to four bytes, then the BIN chunk. addAccessor's padding already keeps
    // bytes a multiple of four.
    std::string text = json.str();
    while (text.size() % 4 != 0) text += ' ';
    std::vector<uint8_t> file;
    append(file, uint32_t{0x46546C67});
    append(file, uint32_t{2});
    append(file, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bytes.size()));
    append(file, static_cast<uint32_t>(text.size()));
    append(file, uint32_t{0x4E4F534A});
    file.insert(file.end(), text.begin(), text.end());
    append(file, static_cast<uint32_t>(bytes.size()));
    append(file, uint32_t{0x004E4942});
    file.insert(file.end(), bytes.begin(), bytes.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The file declares Z_UP, so every position and every camera axis is passed through zUp. COLLADA's
// yfov is in degrees, hence the conversion from radians.
void writeCollada(const std::filesystem::path& path, const Scene& scene, const std::optional<Pose>& camera) {
    const std::vector<Part> parts = partsOf(scene);
    std::ofstream out(path);
    out.precision(17);
    out << R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Z_UP</up_axis></asset>
)";
    if (camera) {
        out << R"(  <library_cameras><camera id="Eye-camera" name="Eye"><optics><technique_common><perspective><yfov>)"
            << kFieldOfView * 180.0 / M_PI
            << R"(</yfov><aspect_ratio>1</aspect_ratio><znear>0.1</znear><zfar>200</zfar></perspective></technique_common></optics></camera></library_cameras>
)";
    }
    out << "  <library_effects>\n";
    // Effect, material and geometry ids are all built from the part's name. Part names must
    // therefore differ from one another to keep the ids apart.
    for (const Part& part : parts)
        out << "    <effect id=\"" << part.name
            << "-effect\"><profile_COMMON><technique sid=\"common\"><lambert><diffuse><color sid=\"diffuse\">"
            << part.rgb[0] << ' ' << part.rgb[1] << ' ' << part.rgb[2]
            << " 1</color></diffuse></lambert></technique></profile_COMMON></effect>\n";
    out << "  </library_effects>\n  <library_materials>\n";
    for (const Part& part : parts)
        out << "    <material id=\"" << part.name << "-material\" name=\"" << part.name << "\"><instance_effect url=\"#"
            << part.name << "-effect\"/></material>\n";
    out << "  </library_materials>\n  <library_geometries>\n";
    for (const Part& part : parts) {
        std::vector<double> coordinates;
        for (const Vec& c : part.corners)
            for (double v : zUp(c)) coordinates.push_back(v);
        std::vector<double> indices;
        // The indices are held as doubles only to reuse numbers(). Whole values print without a
        // decimal point.
        for (const auto& t : part.triangles)
            for (int i : t) indices.push_back(i);
        const std::string id = part.name + "-mesh";
        out << "    <geometry id=\"" << id << "\" name=\"" << part.name << "\"><mesh>\n"
            << "      <source id=\"" << id << "-positions\"><float_array id=\"" << id << "-array\" count=\""
            << coordinates.size() << "\">" << numbers(coordinates)
            << "</float_array><technique_common><accessor source=\"#" << id << "-array\" count=\""
            << part.corners.size()
            << R"(" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>)"
            << "\n      <vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
            << "-positions\"/></vertices>\n"
            << "      <triangles material=\"" << part.name << "-material\" count=\"" << part.triangles.size()
            << "\"><input semantic=\"VERTEX\" source=\"#" << id << "-vertices\" offset=\"0\"/><p>" << numbers(indices)
            << "</p></triangles>\n"
            << "    </mesh></geometry>\n";
    }
    out << "  </library_geometries>\n  <library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">\n";
    if (camera) {
        // A COLLADA camera looks down its node's -z with +y up. The matrix is listed row by row,
        // so its columns are right, up, back and position, and the last row 0 0 0 1 keeps it
        // affine.
        const Vec r = zUp(camera->right), u = zUp(camera->up), b = zUp(camera->back), p = zUp(camera->position);
        out << "    <node id=\"Eye\" name=\"Eye\" type=\"NODE\"><matrix sid=\"transform\">"
            << numbers({r[0], u[0], b[0], p[0], r[1], u[1], b[1], p[1], r[2], u[2], b[2], p[2], 0, 0, 0, 1})
            << "</matrix><instance_camera url=\"#Eye-camera\"/></node>\n";
    }
    // Part nodes carry no transform, because their geometry is already in scene coordinates.
    for (const Part& part : parts)
        out << "    <node id=\"" << part.name << "\" name=\"" << part.name
            << "\" type=\"NODE\"><instance_geometry url=\"#" << part.name
            << "-mesh\"><bind_material><technique_common><instance_material symbol=\"" << part.name
            << "-material\" target=\"#" << part.name
            << "-material\"/></technique_common></bind_material></instance_geometry></node>\n";
    out << "  </visual_scene></library_visual_scenes>\n  <scene><instance_visual_scene "
           "url=\"#Scene\"/></scene>\n</COLLADA>\n";
}

// The global settings declare z up, front along -y and x as the coordinate axis, at unit scale.
// Object ids are 1000 + p for geometry, 2000 + p for models and 3000 + p for materials. The
// camera's attribute is 4000 and its model 5000.
void writeFbx(const std::filesystem::path& path, const Scene& scene, const std::optional<Pose>& camera) {
    const std::vector<Part> parts = partsOf(scene);
    std::ofstream out(path);
    out.precision(17);
    out << R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
GlobalSettings:  {
	Version: 1000
	Properties70:  {
		P: "UpAxis", "int", "Integer", "",2
		P: "UpAxisSign", "int", "Integer", "",1
		P: "FrontAxis", "int", "Integer", "",1
		P: "FrontAxisSign", "int", "Integer", "",-1
		P: "CoordAxis", "int", "Integer", "",0
		P: "CoordAxisSign", "int", "Integer", "",1
		P: "UnitScaleFactor", "double", "Number", "",1
	}
}
Objects:  {
)";
    std::ostringstream connections;
    for (size_t p = 0; p < parts.size(); ++p) {
        const Part& part = parts[p];
        const long geometry = 1000 + static_cast<long>(p), model = 2000 + static_cast<long>(p),
                   material = 3000 + static_cast<long>(p);
        std::vector<double> coordinates;
        for (const Vec& c : part.corners)
            for (double v : zUp(c)) coordinates.push_back(v);
        std::ostringstream indices;
        for (size_t t = 0; t < part.triangles.size(); ++t) {
            const auto& tri = part.triangles[t];
            // FBX marks the last index of each polygon by storing it as -(i + 1). A triangle 0, 2,
            // 1 is therefore written 0,2,-2.
            indices << (t > 0 ? "," : "") << tri[0] << ',' << tri[1] << ',' << -(tri[2] + 1);
        }
        std::string coordinateList = numbers(coordinates);
        // FBX arrays are comma separated, so the spaces from numbers() become commas.
        for (char& c : coordinateList)
            if (c == ' ') c = ',';
        out << "\tGeometry: " << geometry << ", \"Geometry::" << part.name << "\", \"Mesh\" {\n"
            << "\t\tVertices: *" << coordinates.size() << " {\n\t\t\ta: " << coordinateList << "\n\t\t}\n"
            << "\t\tPolygonVertexIndex: *" << part.triangles.size() * 3 << " {\n\t\t\ta: " << indices.str()
            << "\n\t\t}\n"
            << "\t\tGeometryVersion: 124\n"
            << "\t\tLayerElementMaterial: 0 {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n\t\t\tMappingInformationType: "
               "\"AllSame\"\n"
            << "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tMaterials: *1 {\n\t\t\t\ta: "
               "0\n\t\t\t}\n\t\t}\n"
            << "\t\tLayer: 0 {\n\t\t\tVersion: 100\n\t\t\tLayerElement:  {\n\t\t\t\tType: "
               "\"LayerElementMaterial\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n\t\t}\n"
            << "\t}\n"
            << "\tModel: " << model << ", \"Model::" << part.name << "\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n"
            << "\tMaterial: " << material << ", \"Material::" << part.name
            << "\", \"\" {\n\t\tVersion: 102\n\t\tShadingModel: \"lambert\"\n"
            << "\t\tProperties70:  {\n\t\t\tP: \"DiffuseColor\", \"Color\", \"\", \"A\"," << part.rgb[0] << ','
            << part.rgb[1] << ',' << part.rgb[2]
            << "\n\t\t\tP: \"DiffuseFactor\", \"Number\", \"\", \"A\",1\n\t\t}\n\t}\n";
        // Object-to-object links: each model to the root 0, and its geometry and material to the
        // model.
        connections << "\tC: \"OO\"," << model << ",0\n\tC: \"OO\"," << geometry << ',' << model << "\n\tC: \"OO\","
                    << material << ',' << model << '\n';
    }
    if (camera) {
        // An FBX camera looks down its node's +x with +y up, so the node's
        // axes are forward, up and right; its rotation is Euler x, y, z in
        // degrees, x applied first.
        const Vec f = zUp(times(camera->back, -1.0)), u = zUp(camera->up), r = zUp(camera->right),
                  p = zUp(camera->position);
        // The columns of m are forward, up and right, which become the node's x, y and z axes.
        const double m[3][3] = {{f[0], u[0], r[0]}, {f[1], u[1], r[1]}, {f[2], u[2], r[2]}};
        const double degrees = 180.0 / M_PI;
        // Reads m as Rz(rz) * Ry(ry) * Rx(rx), so m[2][0] is -sin ry, m[2][1]/m[2][2] is tan rx
        // and m[1][0]/m[0][0] is tan rz. A camera facing y-up -z gives forward (0, 1, 0), up (0,
        // 0, 1) and right (1, 0, 0) after zUp. That is rotation 90, 0, 90.
        const double ry = std::asin(-m[2][0]) * degrees;
        const double rx = std::atan2(m[2][1], m[2][2]) * degrees;
        const double rz = std::atan2(m[1][0], m[0][0]) * degrees;
        out << "\tNodeAttribute: 4000, \"NodeAttribute::Eye\", \"Camera\" {\n\t\tProperties70:  {\n"
            << "\t\t\tP: \"FieldOfView\", \"FieldOfView\", \"\", \"A\"," << kFieldOfView * degrees << "\n"
            << "\t\t\tP: \"AspectWidth\", \"double\", \"Number\", \"\",1\n\t\t\tP: \"AspectHeight\", \"double\", "
               "\"Number\", \"\",1\n"
            << "\t\t\tP: \"NearPlane\", \"double\", \"Number\", \"\",0.1\n\t\t\tP: \"FarPlane\", \"double\", "
               "\"Number\", \"\",200\n"
            << "\t\t}\n\t\tTypeFlags: \"Camera\"\n\t}\n"
            << "\tModel: 5000, \"Model::Eye\", \"Camera\" {\n\t\tVersion: 232\n\t\tProperties70:  {\n"
            << "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\"," << p[0] << ',' << p[1] << ',' << p[2]
            << "\n"
            << "\t\t\tP: \"Lcl Rotation\", \"Lcl Rotation\", \"\", \"A\"," << rx << ',' << ry << ',' << rz
            << "\n\t\t}\n\t}\n";
        // The camera model links to the root and its camera attribute links to the model.
        connections << "\tC: \"OO\",5000,0\n\tC: \"OO\",4000,5000\n";
    }
    out << "}\nConnections:  {\n" << connections.str() << "}\n";
}

// Writes the parts in y-up, with no axis conversion. Faces use OBJ's 1-based, file-wide vertex
// indices.
void writeObj(const std::filesystem::path& path, const Scene& scene) {
    const std::vector<Part> parts = partsOf(scene);
    std::filesystem::path mtlPath = path;
    mtlPath.replace_extension(".mtl");
    std::ofstream mtl(mtlPath);
    // Each material name gets "Paint" appended, and the usemtl lines below refer to it by that
    // name.
    for (const Part& part : parts)
        mtl << "newmtl " << part.name << "Paint\nKd " << part.rgb[0] << ' ' << part.rgb[1] << ' ' << part.rgb[2]
            << "\n\n";
    std::ofstream obj(path);
    obj.precision(17);
    obj << "mtllib " << mtlPath.filename().string() << "\n";
    // The offset of the current part's first corner. With the ground's 4 corners written first,
    // the first box's corner 0 is written as 5.
    int first = 1;
    for (const Part& part : parts) {
        obj << "o " << part.name << "\nusemtl " << part.name << "Paint\n";
        for (const Vec& c : part.corners) obj << "v " << c[0] << ' ' << c[1] << ' ' << c[2] << "\n";
        for (const auto& t : part.triangles)
            obj << "f " << t[0] + first << ' ' << t[1] + first << ' ' << t[2] + first << "\n";
        first += static_cast<int>(part.corners.size());
    }
}

}  // namespace import::testing
