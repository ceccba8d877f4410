// How close the camera may come to anything on each shown frame: depth 0 lies
// at n (3f - n) / (f + n) for the clipping distances n and f in force, so
// every surface must stay that far away plus a margin, or it is cut open.
#pragma once

#include <cstdint>
#include <vector>

#include "flight_path.h"

namespace scenegen {

constexpr float kLensNear = 50.0f;
constexpr float kLensFar = 2550.0f;
constexpr double kClearanceMargin = 20.0;

// The distance at which the depth of every shown frame reaches 0 under the
// clipping distances the player's timeline gives that frame.
std::vector<double> effectiveNearByFrame();
// The far distance in force on each shown frame.
std::vector<double> farByFrame();

struct Box3 {
    Point low;
    Point high;
};

Box3 boundsOf(const ShapeMesh& mesh);
double distanceToBox(Point p, const Box3& box);

class Clearance {
public:
    explicit Clearance(const FlightPath& path);
    // True when the box keeps the effective near distance plus the margin
    // plus extra from the designed camera on every shown frame.
    bool isClear(const Box3& box, double extra) const;
    const std::vector<Point>& eyes() const { return eyes_; }
    const std::vector<double>& required() const { return required_; }
    const std::vector<Basis>& views() const { return views_; }
    const std::vector<double>& nearDepth() const { return nearDepth_; }
    const std::vector<double>& farDistance() const { return far_; }

private:
    std::vector<Point> eyes_;
    std::vector<Basis> views_;
    std::vector<double> nearDepth_;  // effective near, without the margin
    std::vector<double> far_;
    std::vector<double> required_;
};

}  // namespace scenegen
