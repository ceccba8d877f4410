/*
 * Judges the reader's model before a script is made: every vertex and camera key must be finite,
 * the vertical field of view within its bounds, and the near and far distances usable. The first
 * fault found comes back as one message naming the mesh or camera, and nothing comes back when all
 * checks hold. Vertices and camera positions grow one shared box, and its largest side sets the
 * smallest near distance allowed.
 */
#include "model_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace import {

namespace {

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool finite(const KeyPose& key) {
    return finite(key.position) && finite(key.basis.right) && finite(key.basis.up) && finite(key.basis.back);
}

}  // namespace

std::optional<std::string> checkSourceModel(const SourceModel& model) {
    // The box starts inverted at the infinities, so the first grown point becomes both corners.
    Point low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    auto grow = [&](Point p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    for (const SourceMesh& mesh : model.meshes)
        for (const Point& v : mesh.vertices) {
            if (!finite(v)) return "mesh " + mesh.name + " has a vertex that is not a finite number";
            grow(v);
        }
    const SourceCamera& camera = model.camera;
    // A model without a camera is done once its vertices are finite.
    if (!camera.present) return std::nullopt;
    for (size_t k = 0; k < camera.keys.size(); ++k) {
        if (!finite(camera.keys[k])) {
            return "camera " + camera.name + " has a position or direction that is not a finite number at frame " +
                   std::to_string(k);
        }
        grow(camera.keys[k].position);
    }
    const double degrees = camera.verticalFov * 180.0 / M_PI;
    // Written negated so that a NaN field of view, which fails every comparison, is refused too.
    if (!(degrees >= kMinFieldOfViewDegrees && degrees <= kMaxFieldOfViewDegrees)) {
        char text[128];
        std::snprintf(text, sizeof text, "has a field of view of %g degrees; the importer takes %g to %g", degrees,
                      kMinFieldOfViewDegrees, kMaxFieldOfViewDegrees);
        return "camera " + camera.name + " " + text;
    }
    // Example: a box 1000 units on its longest side allows a near distance of 0 or of at least
    // 0.001.
    const double size = std::max({high.x - low.x, high.y - low.y, high.z - low.z, 0.0});
    const double nearDistance = camera.nearDistance;
    // A near distance of exactly 0 is accepted; only a small positive one below the fraction is
    // refused.
    if (!std::isfinite(nearDistance) || nearDistance < 0.0 || (nearDistance > 0.0 && nearDistance < kMinNearFraction * size))
        return "camera " + camera.name + " has a near distance too small to show anything";
    if (!std::isfinite(camera.farDistance) || camera.farDistance < 0.0)
        return "camera " + camera.name + " has a far distance that is not a finite number of 0 or more";
    return std::nullopt;
}

}  // namespace import
