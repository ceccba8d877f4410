// Compares two scenes field by field, every float bit for bit, naming the
// first field that differs.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scene/mesh.h"
#include "scene/scene.h"

namespace glyph::testing {

// Compares the object's bytes, not its value, so 0.0 and -0.0 count as different and two NaNs with
// the same bits count as equal.
template <typename T>
inline bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A count of zero or less compares nothing and returns true without calling memcmp, so an empty
// run may come with null pointers.
template <typename T>
inline bool sameBits(const T* a, const T* b, int32_t count) {
    if (count <= 0) return true;
    return std::memcmp(a, b, sizeof(T) * static_cast<size_t>(count)) == 0;
}

// Sizes are compared first; two empty vectors match without memcmp ever reading their data().
template <typename T>
inline bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0);
}

// Empty when the scenes agree, else the first field that differs.
inline std::string differenceOf(const Scene& a, const Scene& b) {
    // Compared from the last mesh, the one drawn first, as the old list ran.
    const size_t count = std::max(a.meshes.size(), b.meshes.size());
    // Index 0 pairs the last mesh of each scene. With 3 meshes against 2, index 0 compares a[2]
    // with b[1], index 1 compares a[1] with b[0], and index 2 returns "mesh 2 from the last:
    // missing".
    for (size_t index = 0; index < count; ++index) {
        const std::string at = "mesh " + std::to_string(index) + " from the last: ";
        if (index >= a.meshes.size() || index >= b.meshes.size()) return at + "missing";
        const Mesh* m = &a.meshes[a.meshes.size() - 1 - index];
        const Mesh* n = &b.meshes[b.meshes.size() - 1 - index];
        // Names are compared as C strings, so bytes after the terminator do not count.
        if (std::strcmp(m->name, n->name) != 0) return at + "name";
        // Counts are checked before the arrays, so a scene with a different number of vertices or
        // faces is reported as "counts".
        if (m->vertexCount() != n->vertexCount() || m->faceCount() != n->faceCount()) return at + "counts";
        if (!sameBits(m->vertices, n->vertices)) return at + "vertices";
        if (!sameBits(m->faces, n->faces)) return at + "faces";
        if (!sameBits(m->faceColors, n->faceColors)) return at + "face colours";
        if (m->color != n->color) return at + "colour";
        if (!sameBits(m->center, n->center) || !sameBits(m->radius, n->radius)) return at + "bounds";
    }
    // Checks run meshes, palette, camera, then timeline, and the first to differ is the one named,
    // even when later fields differ too.
    if (!sameBits(a.palette, b.palette)) return "palette";
    const Camera& c = a.camera;
    const Camera& d = b.camera;
    if (!sameBits(c.view, d.view) || !sameBits(c.base, d.base)) return "camera matrices";
    if (!sameBits(c.nearPlane, d.nearPlane) || !sameBits(c.farPlane, d.farPlane) || !sameBits(c.fovScale, d.fovScale))
        return "lens";
    // The key count is compared as a number and the keys as raw bytes.
    if (c.keyCount != d.keyCount || !sameBits(c.keys, d.keys)) return "camera keys";
    if (!sameBits(c.frameMatrices, d.frameMatrices)) return "frame matrices";
    const Timeline& s = a.timeline;
    const Timeline& t = b.timeline;
    if (s.frameLimit != t.frameLimit || s.fixedCameraAfter != t.fixedCameraAfter || s.showOverlay != t.showOverlay)
        return "timeline figures";
    if (!sameBits(s.clipping, t.clipping) || !sameBits(s.flashes, t.flashes)) return "timeline rows";
    // The empty string is the only answer that means the scenes agree.
    return {};
}

}  // namespace glyph::testing
