// How close the camera may come to anything on each shown frame: depth 0 lies
// at n (3f - n) / (f + n) for the clipping distances n and f in force, so
// every surface must stay that far away plus a margin, or it is cut open.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry.h"
#include "scene/timeline.h"

namespace flightkit {

// The distance at which the depth reaches 0 under clipping distances n and f.
double effectiveNear(double nearDistance, double farDistance);

struct FrameClipping {
    std::vector<double> nearDepth;  // effective near per frame, without a margin
    std::vector<double> farDistance;
};

// The distances the player's timeline puts in force on frames 0 to frames - 1.
FrameClipping clippingByFrame(const glyph::Timeline& timeline, float lensNear, float lensFar, int32_t frames);

struct Box3 {
    Point low;
    Point high;
};

// A box that holds nothing yet: the first grow makes it the point.
Box3 emptyBox();
void grow(Box3& box, Point p);
double distanceToBox(Point p, const Box3& box);

class Clearance {
public:
    // One eye and view per shown frame, as many as the clipping has frames.
    Clearance(std::vector<Point> eyes, std::vector<Basis> views, FrameClipping clipping, double margin);
    // True when the box keeps the effective near distance plus the margin
    // plus extra from the camera on every shown frame.
    bool isClear(const Box3& box, double extra) const;
    const std::vector<Point>& eyes() const { return eyes_; }
    const std::vector<double>& required() const { return required_; }
    const std::vector<Basis>& views() const { return views_; }
    const std::vector<double>& nearDepth() const { return clipping_.nearDepth; }
    const std::vector<double>& farDistance() const { return clipping_.farDistance; }

private:
    std::vector<Point> eyes_;
    std::vector<Basis> views_;
    FrameClipping clipping_;
    std::vector<double> required_;
};

}  // namespace flightkit
