// Effective near distances and the placement test against the designed path.
#include "clearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/timeline.h"

namespace scenegen {

namespace {

// One frame's near and far clipping distances, as the timeline gives them for that frame.
struct Distances {
    double nearPlane;
    double farPlane;
};

// The clipping distances in force on every shown frame, from the player's own timeline.
std::vector<Distances> distancesByFrame() {
    // Entry i holds frame i for all kShownFrames frames, the same indexing every per-frame vector
    // in this file keeps.
    std::vector<Distances> result;
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        const glyph::ClippingDistances d = glyph::clippingDistancesOf(frame, kLensNear, kLensFar);
        result.push_back({d.nearPlane, d.farPlane});
    }
    return result;
}

}  // namespace

// Applies n (3f - n) / (f + n) to each frame; for a frame whose distances are n = 50 and f = 2550
// this gives 50 · 7600 / 2600 ≈ 146.2 units.
std::vector<double> effectiveNearByFrame() {
    std::vector<double> result;
    for (const Distances& d : distancesByFrame())
        result.push_back(d.nearPlane * (3.0 * d.farPlane - d.nearPlane) / (d.farPlane + d.nearPlane));
    return result;
}

std::vector<double> farByFrame() {
    std::vector<double> result;
    for (const Distances& d : distancesByFrame()) result.push_back(d.farPlane);
    return result;
}

// Starts from an inside-out infinite box so the first vertex sets both corners; a mesh without
// vertices keeps it, and distanceToBox then returns infinity for it.
Box3 boundsOf(const ShapeMesh& mesh) {
    const double inf = std::numeric_limits<double>::infinity();
    Box3 box{{inf, inf, inf}, {-inf, -inf, -inf}};
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Point p = mesh.vertex(static_cast<int32_t>(i));
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
    }
    return box;
}

// Per axis, the gap outside the box's range, or 0 within it: a box spanning x 0 to 10 and p.x = 13
// give dx = 3; a point inside the box is at distance 0.
double distanceToBox(Point p, const Box3& box) {
    const double dx = std::max({box.low.x - p.x, 0.0, p.x - box.high.x});
    const double dy = std::max({box.low.y - p.y, 0.0, p.y - box.high.y});
    const double dz = std::max({box.low.z - p.z, 0.0, p.z - box.high.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// required_ copies nearDepth_ in the initialiser, which works only because nearDepth_ is declared
// before it; the loop then adds the margin frame by frame.
Clearance::Clearance(const FlightPath& path)
    : nearDepth_(effectiveNearByFrame()), far_(farByFrame()), required_(nearDepth_) {
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        const Pose pose = path.framePose(frame);
        eyes_.push_back(pose.position);
        views_.push_back(basisOf(pose.yaw, pose.pitch));
        required_[static_cast<size_t>(frame)] += kClearanceMargin;
    }
}

// Returns false at the first frame whose eye is nearer the box than that frame's required distance
// plus extra.
bool Clearance::isClear(const Box3& box, double extra) const {
    for (size_t i = 0; i < eyes_.size(); ++i)
        if (distanceToBox(eyes_[i], box) < required_[i] + extra) return false;
    return true;
}

}  // namespace scenegen
