// From the model in its own units to the script: a power-of-ten scale that
// leaves the coordinates far inside 32-bit thousandths, the y-up axes turned
// to the script's, meshes split to the engine's limits, one palette entry
// per distinct colour, a near distance the camera keeps clear of every
// surface, and the camera keys from the shared encoder.
#include "flight_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "camera_keys.h"
#include "clearance.h"
#include "mesh_pieces.h"
#include "palette_mapping.h"
#include "scene/scene_parser.h"
#include "script_lines.h"
#include "surface_clearance.h"

namespace import {

namespace {

using flightkit::Box3;
using flightkit::emptyBox;
using flightkit::grow;

// The largest coordinate after scaling stays within this many world units:
// 10^8 thousandths, a twentieth of what 32 bits hold.
constexpr double kLargestCoordinate = 100000.0;
constexpr int32_t kOrbitFrames = 20 * kFramesPerSecond;
constexpr double kOrbitFov = 1.0471975511965976;  // 60 degrees
// The flag byte of a glow entry: the one the embedded flight's glows carry.
constexpr uint32_t kGlowFlag = 0xAD000000u;
constexpr uint32_t kWhiteFlash = 0xFF000000u;
// Margin beyond the effective near distance, as a fraction of it.
constexpr double kClearanceFraction = 0.1;
// Points times frames the view check projects, and its bounds on points.
constexpr size_t kSampleBudget = 50000000;
constexpr size_t kFewestSamples = 256;
constexpr size_t kMostSamples = 4096;

using Lines = flightkit::ScriptLines;

long long milli(double v) { return std::llround(v * 1000.0); }

double largestCoordinate(const Box3& box) {
    return std::max({std::abs(box.low.x), std::abs(box.low.y), std::abs(box.low.z), std::abs(box.high.x),
                     std::abs(box.high.y), std::abs(box.high.z)});
}

double scaleFor(double largest) {
    if (!(largest > 0.0)) return 1.0;
    return std::pow(10.0, std::floor(std::log10(kLargestCoordinate / largest)));
}

// The same view without roll: the player's view matrix takes the camera's
// right axis with the sign of its vertical part flipped, so only a level
// right axis comes out as written. Looking straight up or down, every
// right axis is level already.
KeyPose levelled(const KeyPose& key, double& roll) {
    const Point flat = flightkit::crossProduct(Point{0.0, 1.0, 0.0}, key.basis.back);
    if (flightkit::length(flat) < 1e-9) return key;
    Point right = flightkit::unitVector(flat);
    if (flightkit::dotProduct(right, key.basis.right) < 0.0) right = right * -1.0;
    roll = std::max(roll, std::acos(std::clamp(flightkit::dotProduct(right, key.basis.right), -1.0, 1.0)));
    return {key.position, {right, flightkit::crossProduct(key.basis.back, right), key.basis.back}};
}

bool cameraMoves(const std::vector<KeyPose>& keys, double extent) {
    const double tolerance = 1e-9 * std::max(extent, 1.0);
    for (const KeyPose& k : keys) {
        if (flightkit::length(k.position - keys.front().position) > tolerance) return true;
        if (flightkit::length(k.basis.back - keys.front().basis.back) > 1e-9) return true;
        if (flightkit::length(k.basis.up - keys.front().basis.up) > 1e-9) return true;
    }
    return false;
}

std::vector<KeyPose> orbitAround(const Box3& box) {
    const Point centre = (box.low + box.high) * 0.5;
    const double reach = std::max(flightkit::length(box.high - box.low) * 0.5, 1e-3);
    std::vector<KeyPose> keys;
    for (int32_t k = 0; k < kOrbitFrames; ++k) {
        const double angle = 2.0 * M_PI * k / kOrbitFrames;
        const Point eye = centre + Point{std::sin(angle) * 2.5 * reach, 0.8 * reach, std::cos(angle) * 2.5 * reach};
        const Point back = flightkit::unitVector(eye - centre);
        const Point right = flightkit::unitVector(flightkit::crossProduct(Point{0.0, 1.0, 0.0}, back));
        keys.push_back({eye, {right, flightkit::crossProduct(back, right), back}});
    }
    return keys;
}

// The vertices that hold a mesh's bounding box, so every mesh and the
// model's outline are in the view check whatever the stride.
std::vector<bool> extremeVertices(const SourceMesh& mesh) {
    std::vector<bool> extreme(mesh.vertices.size(), false);
    if (mesh.vertices.empty()) return extreme;
    size_t low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const Point& p = mesh.vertices[v];
        const double values[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const Point& l = mesh.vertices[low[a]];
            const Point& h = mesh.vertices[high[a]];
            const double lv[3] = {l.x, l.y, l.z}, hv[3] = {h.x, h.y, h.z};
            if (values[a] < lv[a]) low[a] = v;
            if (values[a] > hv[a]) high[a] = v;
        }
    }
    for (int a = 0; a < 3; ++a) extreme[low[a]] = extreme[high[a]] = true;
    return extreme;
}

std::string validName(const std::string& source, std::set<std::string>& taken) {
    std::string name;
    for (char c : source) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        name += plain ? c : '_';
        if (name.size() == 48) break;
    }
    if (name.empty()) name = "mesh";
    std::string unique = name;
    for (int32_t n = 2; taken.count(unique) != 0; ++n) unique = name + "_" + std::to_string(n);
    taken.insert(unique);
    return unique;
}

// Every how-many-th written vertex the view check projects.
struct Sampling {
    size_t stride = 1;
    size_t written = 0;  // "v" lines so far
    std::vector<bool> extreme;  // per vertex of the mesh being written
};

// One script mesh per piece (mesh_pieces.h), each of at most kMaxMeshElements
// vertices and faces; the first keeps the mesh's name. The player takes "v"
// lines as world coordinates, and the world is the model's upright space
// scaled; only the camera lines use the script's axes.
void writeMesh(Lines& out, const SourceMesh& mesh, int32_t material, double scale, std::set<std::string>& names,
               size_t& meshCount, Sampling& sampling, FlightScript& script) {
    // Each source vertex's index in the piece being written, -1 when absent;
    // only the entries a piece set are put back after it.
    std::vector<int32_t> local(mesh.vertices.size(), -1);
    std::vector<uint32_t> vertices;
    std::vector<std::array<int32_t, 3>> faces;
    int32_t piece = 0;
    for (const std::vector<uint32_t>& part : meshPieces(mesh.vertices, mesh.faces)) {
        vertices.clear();
        faces.clear();
        for (const uint32_t face : part) {
            std::array<int32_t, 3> t{};
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = mesh.faces[face][static_cast<size_t>(c)];
                if (local[v] < 0) {
                    local[v] = static_cast<int32_t>(vertices.size());
                    vertices.push_back(v);
                }
                t[static_cast<size_t>(c)] = local[v];
            }
            faces.push_back(t);
        }
        for (uint32_t v : vertices) local[v] = -1;
        out.add("n %s", validName(piece == 0 ? mesh.name : mesh.name + "_part" + std::to_string(piece), names).c_str());
        out.add("vc %d", static_cast<int>(vertices.size()));
        out.add("ic %d", static_cast<int>(faces.size()));
        for (uint32_t v : vertices) {
            const Point p = mesh.vertices[v] * scale;
            out.add("v %lld %lld %lld", milli(p.x), milli(p.y), milli(p.z));
            if (sampling.written % sampling.stride == 0 || sampling.extreme[v]) {
                script.samplePoints.push_back(mesh.vertices[v]);
                script.sampleLines.push_back(sampling.written);
            }
            ++sampling.written;
        }
        for (const auto& t : faces) out.add("i %d %d %d", t[0], t[1], t[2]);
        out.add("mr %d", material);
        ++piece;
        ++meshCount;
    }
}

}  // namespace

std::optional<std::string> buildFlightScript(const SourceModel& model, const FlightOptions& options,
                                             FlightScript& script) {
    Box3 bounds = emptyBox();
    for (const SourceMesh& mesh : model.meshes)
        for (const auto& face : mesh.faces)
            for (uint32_t v : face) grow(bounds, mesh.vertices[v]);
    Box3 all = bounds;
    for (const KeyPose& key : model.camera.keys) grow(all, key.position);
    const double extent = flightkit::length(all.high - all.low);

    std::vector<KeyPose> keys;
    double fov = kOrbitFov, nearDistance = 0.0, farDistance = 0.0;
    if (model.camera.present) {
        keys = model.camera.keys;
        if (keys.empty()) return "camera " + model.camera.name + " has no pose";
        if (keys.size() < 2 || !cameraMoves(keys, extent)) {
            keys.assign(static_cast<size_t>(options.stillSeconds) * kFramesPerSecond, keys.front());
            script.still = true;
        }
        fov = model.camera.verticalFov;
        nearDistance = model.camera.nearDistance;
        farDistance = model.camera.farDistance;
    } else {
        keys = orbitAround(bounds);
        for (const KeyPose& key : keys) grow(all, key.position);
        script.orbit = true;
    }
    if (!(fov > 0.0) || !(fov < M_PI)) return "camera field of view outside 0 to 180 degrees";
    script.intended = keys;
    script.verticalFov = fov;
    for (KeyPose& key : keys) key = levelled(key, script.largestRoll);

    const double scale = scaleFor(largestCoordinate(all));
    script.scale = scale;
    for (KeyPose& key : keys) key.position = key.position * scale;

    // The farthest the camera ever sees of the model bounds the far distance.
    double reach = 0.0;
    const Point corners[2] = {bounds.low * scale, bounds.high * scale};
    for (const KeyPose& key : keys)
        for (int c = 0; c < 8; ++c) {
            const Point corner{corners[c & 1].x, corners[(c >> 1) & 1].y, corners[(c >> 2) & 1].z};
            reach = std::max(reach, flightkit::length(corner - key.position));
        }
    nearDistance *= scale;
    farDistance *= scale;
    if (!(farDistance > 0.0) || farDistance > 2.0 * reach + 1.0) farDistance = reach * 1.05 + 1.0;
    if (!(nearDistance > 0.0) || !(nearDistance < farDistance)) nearDistance = farDistance * 1e-3;

    // Keep the camera clear of every surface: lower the near distance until
    // its effective near distance plus the margin fits every frame.
    const SurfaceClearance surfaces(model, scale);
    std::vector<Point> eyes;
    std::vector<Basis> views;
    for (const KeyPose& key : keys) {
        eyes.push_back(key.position);
        views.push_back(key.basis);
    }
    for (int attempt = 0; attempt < 60; ++attempt) {
        glyph::Timeline constant;
        const auto clipping = flightkit::clippingByFrame(constant, static_cast<float>(nearDistance),
                                                         static_cast<float>(farDistance), static_cast<int32_t>(keys.size()));
        const double margin = kClearanceFraction * flightkit::effectiveNear(nearDistance, farDistance);
        const flightkit::Clearance clearance(eyes, views, clipping, margin);
        const double intrusion = surfaces.nearestIntrusion(clearance);
        if (!std::isfinite(intrusion)) break;
        const double lowest = farDistance * 1e-5;
        if (nearDistance <= lowest) break;  // a surface touches the camera: nothing more helps
        script.nearLowered = true;
        nearDistance = std::max(lowest, std::min(nearDistance * 0.7, intrusion / (3.0 * (1.0 + kClearanceFraction)) * 0.99));
    }
    script.nearDistance = nearDistance;
    script.farDistance = farDistance;

    // Palette: one entry per distinct colour word, in order of first use.
    std::map<uint32_t, int32_t> palette;
    std::vector<uint32_t> words;
    std::vector<int32_t> materialOf;
    for (const SourceMesh& mesh : model.meshes) {
        const Rgb8 rgb = mesh.glow ? mesh.rgb : paletteColour(mesh.rgb);
        const uint32_t word = (mesh.glow ? kGlowFlag : 0u) | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | uint32_t{rgb[2]};
        auto [it, added] = palette.try_emplace(word, static_cast<int32_t>(words.size()));
        if (added) words.push_back(word);
        materialOf.push_back(it->second);
    }

    Lines out;
    out.add("mc %d", static_cast<int>(words.size()));
    for (uint32_t word : words) out.add("d %u", word);
    std::set<std::string> names;
    Sampling sampling;
    size_t vertexLines = 0;
    for (const SourceMesh& mesh : model.meshes) vertexLines += mesh.vertices.size();
    const size_t wanted = std::clamp<size_t>(kSampleBudget / keys.size(), kFewestSamples, kMostSamples);
    sampling.stride = std::max<size_t>(1, vertexLines / wanted);
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        sampling.extreme = extremeVertices(model.meshes[m]);
        writeMesh(out, model.meshes[m], materialOf[m], scale, names, script.meshCount, sampling, script);
    }

    // The encoder gives the last key no rotation line of its own, so one more
    // key, a copy of the last, carries it; the timeline never shows it.
    std::vector<KeyPose> encoded = keys;
    encoded.push_back(keys.back());
    const flightkit::CameraLines camera = flightkit::encodeCamera(encoded);
    for (const auto& row : camera.matrixRows) out.add("m %d %d %d", row[0], row[1], row[2]);
    out.add("c %lld %lld %lld", milli(nearDistance), milli(farDistance), milli(2.0 * std::tan(fov / 2.0)));
    for (const auto& p : camera.positions) out.add("cp %d %d %d", p[0], p[1], p[2]);
    for (const auto& r : camera.rotations) out.add("cr %d %d %d %d", r[0], r[1], r[2], r[3]);

    const int32_t last = static_cast<int32_t>(keys.size()) - 1;
    out.add("tl %d %d", last, last);
    if (kWriteOverlayOff) out.add("to %d", 0);
    for (const auto& [first, end] : options.flashes) out.add("tf %d %d %u", first, end, kWhiteFlash);

    script.text = out.take();
    script.frames = static_cast<int32_t>(keys.size());
    script.paletteSize = words.size();
    script.keys = std::move(keys);
    return std::nullopt;
}

}  // namespace import
