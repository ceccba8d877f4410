// The camera's node chain, its rest transforms and animation channels taken
// from the file's JSON, sampled and composed frame by frame.
#include "gltf_camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "gltf_document.h"

namespace import {

namespace {

using json = GltfDocument::Json;
using flightkit::Point;
using Matrix = std::array<std::array<double, 4>, 4>;  // row-major, column vectors

// Frame f is sampled at f / 25 seconds, so frame 50 reads every channel at 2 s, the same rate the
// header promises for the poses.
constexpr double kFramesPerSecond = 25.0;

Matrix identity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
    return m;
}

// Ordinary 4×4 product a·b. With column vectors, b acts on a point first, so multiplying the chain
// from the root down applies the camera node's own transform first and the root's last.
Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    return m;
}

// A node's translation, rotation and scale. The defaults leave a point unchanged, so any part the
// node does not state has no effect.
struct Trs {
    std::array<double, 3> translation{0.0, 0.0, 0.0};
    std::array<double, 4> rotation{0.0, 0.0, 0.0, 1.0};  // x, y, z, w
    std::array<double, 3> scale{1.0, 1.0, 1.0};
};

// Builds T·R·S. The quaternion is normalised first, so an unnormalised one from the file still
// gives a pure rotation. An all-zero quaternion skips normalisation and comes out as the identity
// rotation. Column c of the rotation is multiplied by scale[c], which scales before rotating, and
// the translation fills the last column.
Matrix matrixOf(const Trs& t) {
    double x = t.rotation[0], y = t.rotation[1], z = t.rotation[2], w = t.rotation[3];
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0) x /= n, y /= n, z /= n, w /= n;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    Matrix m = identity();
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) m[row][c] = r[row][c] * t.scale[static_cast<size_t>(c)];
        m[row][3] = t.translation[static_cast<size_t>(row)];
    }
    return m;
}

// True only for an array of exactly count numbers. This lets restOf report a transform of the
// wrong size or holding non-numbers as malformed, before get<double> is reached.
bool isNumberArray(const json& j, size_t count) {
    if (!j.is_array() || j.size() != count) return false;
    return std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_number(); });
}

// One animated property of one node.
struct Channel {
    // Key times in seconds. sample walks them forward and compares neighbours, so it relies on
    // them rising.
    std::vector<double> times;
    // Its size is checked in read against times.size() × components × (3 for cubic splines, else
    // 1).
    std::vector<double> values;  // per key: components, or in-tangent, value, out-tangent for cubic splines
    // 4 for a rotation quaternion, 3 for translation and scale. 4 also turns on slerp and
    // renormalisation.
    size_t components = 3;
    // "STEP" and "CUBICSPLINE" are handled by name; any other text is interpolated linearly.
    std::string interpolation;
    // The key last interpolated from, kept between calls. Frames sampled in rising time only step
    // it forward a little instead of searching from the start.
    size_t cursor = 0;

    // Writes the value at time t into out, which holds components doubles. Times at or before the
    // first key, or at or after the last, take that end key's value. Otherwise k is the last key
    // with time ≤ t and s is the fraction into its span: keys at 0 s and 2 s with t = 0.5 give k =
    // 0, s = 0.25.
    void sample(double t, double* out) {
        const size_t n = times.size();
        const bool cubic = interpolation == "CUBICSPLINE";
        // Points at part `part` of key k. A cubic key stores in-tangent, value and out-tangent, so
        // the value of key 2 with 4 components starts at (3·2+1)·4 = 28.
        auto value = [&](size_t k, size_t part) { return &values[(cubic ? 3 * k + part : k) * components]; };
        const size_t middle = cubic ? 1 : 0;
        // A single key always answers, whatever t is; for cubic splines the middle part is the
        // value itself.
        if (t <= times.front() || n == 1) return copy(value(0, middle), out);
        if (t >= times.back()) return copy(value(n - 1, middle), out);
        // Starts the search over when t went back before the cursor or the cursor is out of range.
        if (cursor >= n || times[cursor] > t) cursor = 0;
        while (cursor + 1 < n && times[cursor + 1] <= t) ++cursor;
        const size_t k = cursor;
        const double span = times[k + 1] - times[k];
        // Two keys at the same time give s = 0 instead of a division by zero.
        const double s = span > 0.0 ? (t - times[k]) / span : 0.0;
        // STEP holds key k's value for the whole span.
        if (interpolation == "STEP") return copy(value(k, 0), out);
        // Hermite interpolation with the tangents scaled by the span length. The result is
        // renormalised for rotations, since the spline does not keep unit length.
        if (cubic) {
            const double s2 = s * s, s3 = s2 * s;
            const double* a = value(k, 1);
            const double* outTangent = value(k, 2);
            const double* b = value(k + 1, 1);
            const double* inTangent = value(k + 1, 0);
            for (size_t c = 0; c < components; ++c)
                out[c] = (2 * s3 - 3 * s2 + 1) * a[c] + (s3 - 2 * s2 + s) * span * outTangent[c] +
                         (-2 * s3 + 3 * s2) * b[c] + (s3 - s2) * span * inTangent[c];
            return normalizeRotation(out);
        }
        const double* a = value(k, 0);
        const double* b = value(k + 1, 0);
        // Quaternions are slerped; translation and scale are interpolated linearly per component.
        if (components == 4) return slerp(a, b, s, out);
        for (size_t c = 0; c < components; ++c) out[c] = a[c] + (b[c] - a[c]) * s;
    }

private:
    // End-key values are normalised like interpolated ones, so a rotation channel always yields a
    // unit quaternion when its data is non-zero.
    void copy(const double* from, double* out) const {
        std::copy(from, from + components, out);
        normalizeRotation(out);
    }
    void normalizeRotation(double* q) const {
        if (components != 4) return;
        const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (n > 0.0)
            for (int c = 0; c < 4; ++c) q[c] /= n;
    }
    // Spherical interpolation along the short way. A negative dot product flips b, since q and −q
    // are the same rotation. When the two are nearly equal (d ≥ 0.9999), sin(angle) is close to
    // zero, so the plain linear weights are kept. The result is renormalised.
    static void slerp(const double* a, const double* b, double s, double* out) {
        double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        double sign = 1.0;
        if (d < 0.0) d = -d, sign = -1.0;
        double wa = 1.0 - s, wb = s;
        if (d < 0.9999) {
            const double angle = std::acos(d);
            wa = std::sin((1.0 - s) * angle) / std::sin(angle);
            wb = std::sin(s * angle) / std::sin(angle);
        }
        for (int c = 0; c < 4; ++c) out[c] = wa * a[c] + sign * wb * b[c];
        const double n = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2] + out[3] * out[3]);
        for (int c = 0; c < 4; ++c) out[c] /= n;
    }
};

// One node of the camera's chain: a fixed matrix or rest TRS, plus the animation channels that
// drive it.
struct Link {
    Matrix fixed = identity();  // from "matrix", when the node has one
    bool hasMatrix = false;
    Trs rest;
    std::map<std::string, Channel> channels;  // "translation", "rotation", "scale"
};

// The file stores the matrix column by column, so element 4c+r goes to row r, column c. Returns
// false when any present part has the wrong count or a non-number. Absent parts keep the Trs
// defaults, and a node may carry both a matrix and TRS parts.
bool restOf(const json& node, Link& link) {
    if (node.contains("matrix")) {
        if (!isNumberArray(node["matrix"], 16)) return false;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) link.fixed[r][c] = node["matrix"][static_cast<size_t>(4 * c + r)].get<double>();
        link.hasMatrix = true;
    }
    if (node.contains("translation")) {
        if (!isNumberArray(node["translation"], 3)) return false;
        for (size_t c = 0; c < 3; ++c) link.rest.translation[c] = node["translation"][c].get<double>();
    }
    if (node.contains("rotation")) {
        if (!isNumberArray(node["rotation"], 4)) return false;
        for (size_t c = 0; c < 4; ++c) link.rest.rotation[c] = node["rotation"][c].get<double>();
    }
    if (node.contains("scale")) {
        if (!isNumberArray(node["scale"], 3)) return false;
        for (size_t c = 0; c < 3; ++c) link.rest.scale[c] = node["scale"][c].get<double>();
    }
    return true;
}

// A node without channels uses its matrix when it has one, else its rest TRS. A node with any
// channel is always built from TRS: each channel replaces its own part, and the other parts keep
// their rest values.
Matrix localAt(Link& link, double t) {
    if (link.channels.empty()) return link.hasMatrix ? link.fixed : matrixOf(link.rest);
    Trs trs = link.rest;
    if (auto it = link.channels.find("translation"); it != link.channels.end())
        it->second.sample(t, trs.translation.data());
    if (auto it = link.channels.find("rotation"); it != link.channels.end()) it->second.sample(t, trs.rotation.data());
    if (auto it = link.channels.find("scale"); it != link.channels.end()) it->second.sample(t, trs.scale.data());
    return matrixOf(trs);
}

// Uses only the upper-left 3×3 and ignores translation, so it turns directions rather than points.
Point apply3(const Matrix& m, Point d) {
    return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
            m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

// Picks the camera node, builds the chain from the root down to it, attaches the channels of the
// first animation touching that chain, then composes one pose per frame. The return is a reason,
// or nothing on success. verticalFov is written as soon as it is read, and poses only once every
// check has passed.
std::optional<std::string> read(const std::string& path, const std::string& nodeName, int32_t frames,
                                GltfCameraPath& out) {
    GltfDocument document;
    if (const auto reason = document.open(path)) return reason;
    const json& root = document.root();
    if (!root.contains("nodes") || !root["nodes"].is_array()) return "no nodes";
    const json& nodes = root["nodes"];

    // The camera's node: the one of that name, else the only one with a camera.
    size_t cameraNode = nodes.size(), withCamera = 0, lastWithCamera = 0;
    // A name match takes the first node that has both a camera and that name; nodes with a camera
    // are also counted for the fallback below.
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].is_object() || !nodes[n].contains("camera")) continue;
        ++withCamera;
        lastWithCamera = n;
        if (cameraNode == nodes.size() && nodes[n].value("name", std::string()) == nodeName) cameraNode = n;
    }
    // The fallback applies only when exactly one node carries a camera. With two or more and no
    // name match, the file is refused.
    if (cameraNode == nodes.size() && withCamera == 1) cameraNode = lastWithCamera;
    if (cameraNode == nodes.size()) return "no node found for camera " + nodeName;
    const json* camera = document.item("cameras", nodes[cameraNode]["camera"]);
    // Only a perspective camera with a numeric yfov is accepted; orthographic cameras and missing
    // fields are all refused.
    if (camera == nullptr || !camera->is_object() || camera->value("type", std::string()) != "perspective" ||
        !camera->contains("perspective") || !(*camera)["perspective"].is_object() ||
        !(*camera)["perspective"].contains("yfov") || !(*camera)["perspective"]["yfov"].is_number())
        return "camera " + nodeName + " is not a perspective camera";
    // glTF gives yfov in radians.
    out.verticalFov = (*camera)["perspective"]["yfov"].get<double>();

    // The chain from the root down to the camera's node.
    std::vector<size_t> parent(nodes.size(), nodes.size());
    // Builds each node's parent from the children lists. nodes.size() stands for "no parent" and
    // ends the walk below. A child index out of range or of a non-integer type is ignored, and a
    // node listed by several parents keeps the last one.
    for (size_t n = 0; n < nodes.size(); ++n) {
        if (!nodes[n].is_object() || !nodes[n].contains("children") || !nodes[n]["children"].is_array()) continue;
        for (const json& child : nodes[n]["children"])
            if (child.is_number_unsigned() && child.get<size_t>() < nodes.size()) parent[child.get<size_t>()] = n;
    }
    std::vector<size_t> chain;
    // Climbs from the camera node to a node with no parent.
    for (size_t n = cameraNode; n < nodes.size(); n = parent[n]) {
        // A walk longer than the node count must have revisited a node, so it is refused as a
        // cycle instead of looping forever.
        if (chain.size() > nodes.size()) return "node hierarchy with a cycle";
        chain.push_back(n);
    }
    // Root first, matching the product order when the frames are composed.
    std::reverse(chain.begin(), chain.end());
    std::vector<Link> links(chain.size());
    for (size_t l = 0; l < chain.size(); ++l)
        if (!restOf(nodes[chain[l]], links[l])) return "node with a malformed transform";

    // The first animation that moves a node of the chain drives it.
    if (root.contains("animations") && root["animations"].is_array()) {
        for (const json& animation : root["animations"]) {
            if (!animation.is_object() || !animation.contains("channels") || !animation["channels"].is_array())
                continue;
            // Set once any channel of this animation lands on the chain. The loop then stops after
            // this animation, so later animations never add channels, even for other nodes of the
            // chain.
            bool used = false;
            for (const json& channel : animation["channels"]) {
                if (!channel.is_object() || !channel.contains("target") || !channel["target"].is_object()) continue;
                const json& target = channel["target"];
                const std::string property = target.value("path", std::string());
                // Weights and any other paths are skipped without refusing the file.
                if (property != "translation" && property != "rotation" && property != "scale") continue;
                if (!target.contains("node") || !target["node"].is_number_unsigned()) continue;
                const auto at = std::find(chain.begin(), chain.end(), target["node"].get<size_t>());
                if (at == chain.end()) continue;
                // Only channels that target the chain are checked here; a broken sampler reference
                // on one of them refuses the whole camera.
                if (!channel.contains("sampler") || !channel["sampler"].is_number_unsigned() ||
                    !animation.contains("samplers") || !animation["samplers"].is_array() ||
                    channel["sampler"].get<size_t>() >= animation["samplers"].size())
                    return "animation channel without its sampler";
                const json& sampler = animation["samplers"][channel["sampler"].get<size_t>()];
                if (!sampler.is_object() || !sampler.contains("input") || !sampler.contains("output"))
                    return "animation sampler without input or output";
                Channel c;
                c.components = property == "rotation" ? 4 : 3;
                c.interpolation = sampler.value("interpolation", std::string("LINEAR"));
                const size_t perKey = c.interpolation == "CUBICSPLINE" ? 3 : 1;
                // The output must hold exactly one entry per key and part: 10 rotation keys by
                // cubic spline need 10 × 4 × 3 = 120 values.
                if (!document.accessor(sampler["input"], 1, c.times) ||
                    !document.accessor(sampler["output"], c.components, c.values) ||
                    c.values.size() != c.times.size() * c.components * perKey)
                    return "animation sampler that cannot be read";
                out.cubicSpline = out.cubicSpline || perKey == 3;
                // A second channel for the same node and property in this animation replaces the
                // first.
                links[static_cast<size_t>(at - chain.begin())].channels[property] = std::move(c);
                used = true;
            }
            if (used) break;
        }
    }

    out.poses.clear();
    // A negative frame count leaves poses empty.
    out.poses.reserve(static_cast<size_t>(std::max(frames, 0)));
    for (int32_t frame = 0; frame < frames; ++frame) {
        const double t = frame / kFramesPerSecond;
        Matrix global = identity();
        // global = L_root · … · L_camera; the channel cursors advance here because frames rise in
        // time.
        for (Link& link : links) global = product(global, localAt(link, t));
        const Point eye{global[0][3], global[1][3], global[2][3]};
        // The node's +Z axis. The camera looks down −Z, so back points away from what it sees.
        const Point back = flightkit::unitVector(apply3(global, {0.0, 0.0, 1.0}));
        // Left unnormalised, because it only feeds a cross product that is normalised.
        const Point up = apply3(global, {0.0, 1.0, 0.0});
        // up × back gives right; up is then rebuilt as back × right, so the basis is orthonormal
        // even when scale or shear skews the node's axes.
        const Point right = flightkit::unitVector(flightkit::crossProduct(up, back));
        out.poses.push_back({eye, {right, flightkit::crossProduct(back, right), back}});
    }
    return std::nullopt;
}

}  // namespace

// Any exception from JSON access the checks above did not foresee (a type mismatch in get, for
// instance) becomes one reason string instead of leaving the importer.
std::optional<std::string> readGltfCamera(const std::string& path, const std::string& nodeName, int32_t frames,
                                          GltfCameraPath& out) {
    try {
        return read(path, nodeName, frames, out);
    } catch (const std::exception&) {
        return "JSON of an unexpected shape";
    }
}

}  // namespace import
