// The designed flight's shown frames, eyes and views for the shared clearance check.
#include "flight_clearance.h"

#include <algorithm>
#include <limits>

namespace scenegen {

namespace {

// Rebuilt from the embedded timeline on every call; effectiveNearByFrame, farByFrame and
// flightClearance each take their values from it, one entry per shown frame.
flightkit::FrameClipping shownClipping() {
    return flightkit::clippingByFrame(glyph::Timeline::embedded(), kLensNear, kLensFar, kShownFrames);
}

}  // namespace

std::vector<double> effectiveNearByFrame() { return shownClipping().nearDepth; }

std::vector<double> farByFrame() { return shownClipping().farDistance; }

// The inside-out infinite start lets the first vertex set both corners; a mesh without vertices
// keeps infinite bounds.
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

// Frames after kLastPathFrame take the start pose through framePose; the margin is handed to
// Clearance rather than added here.
Clearance flightClearance(const FlightPath& path) {
    std::vector<Point> eyes;
    std::vector<Basis> views;
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        const Pose pose = path.framePose(frame);
        eyes.push_back(pose.position);
        views.push_back(basisOf(pose.yaw, pose.pitch));
    }
    return Clearance(std::move(eyes), std::move(views), shownClipping(), kClearanceMargin);
}

}  // namespace scenegen
