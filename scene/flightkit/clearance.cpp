// Effective near distances by frame and the placement test against a camera path.
#include "clearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flightkit {

// Equals nearDistance when far equals near and approaches three times near as far grows; for near
// 1 and far 100 it gives 299 / 101, about 2.96.
double effectiveNear(double nearDistance, double farDistance) {
    return nearDistance * (3.0 * farDistance - nearDistance) / (farDistance + nearDistance);
}

// One entry per frame from 0 to frames - 1, so frames of zero or less leave both lists empty.
FrameClipping clippingByFrame(const glyph::Timeline& timeline, float lensNear, float lensFar, int32_t frames) {
    FrameClipping result;
    for (int32_t frame = 0; frame < frames; ++frame) {
        const glyph::ClippingDistances d = glyph::clippingDistancesOf(timeline, frame, lensNear, lensFar);
        result.nearDepth.push_back(effectiveNear(d.nearPlane, d.farPlane));
        result.farDistance.push_back(d.farPlane);
    }
    return result;
}

// Inverted infinite bounds, so the first grow sets both corners to that point.
Box3 emptyBox() {
    const double inf = std::numeric_limits<double>::infinity();
    return {{inf, inf, inf}, {-inf, -inf, -inf}};
}

void grow(Box3& box, Point p) {
    box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
    box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
}

// Each axis contributes only its distance outside the box's slab, so a point inside gives 0.
double distanceToBox(Point p, const Box3& box) {
    const double dx = std::max({box.low.x - p.x, 0.0, p.x - box.high.x});
    const double dy = std::max({box.low.y - p.y, 0.0, p.y - box.high.y});
    const double dz = std::max({box.low.z - p.z, 0.0, p.z - box.high.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// required_ starts as a copy of the effective near depths and gains the margin, one entry per
// frame.
Clearance::Clearance(std::vector<Point> eyes, std::vector<Basis> views, FrameClipping clipping, double margin)
    : eyes_(std::move(eyes)), views_(std::move(views)), clipping_(std::move(clipping)), required_(clipping_.nearDepth) {
    for (double& r : required_) r += margin;
}

// The box must keep every eye at least its own frame's required distance plus extra away;
// required_ is indexed by eye, so there must be at least as many frames as eyes, and with no eyes
// the box is clear.
bool Clearance::isClear(const Box3& box, double extra) const {
    for (size_t i = 0; i < eyes_.size(); ++i)
        if (distanceToBox(eyes_[i], box) < required_[i] + extra) return false;
    return true;
}

}  // namespace flightkit
