// How close the camera comes to the model's surfaces on the frames where it
// comes too close: the triangles sit in a bounding-volume tree, so each
// frame looks only at the few triangles near the eye and a long flight over
// a large model costs frames times a logarithm, not frames times triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "clearance.h"
#include "source_model.h"

namespace import {

// The distance from p to the nearest point of the triangle a b c.
double pointTriangleDistance(Point p, Point a, Point b, Point c);

class SurfaceClearance {
public:
    // The model's triangles with every vertex times scale. The model must
    // outlive this.
    SurfaceClearance(const SourceModel& model, double scale);

    // The nearest surface to the camera on any frame where a surface comes
    // within the required distance; infinity when every frame is clear.
    double nearestIntrusion(const flightkit::Clearance& clearance) const;

private:
    struct Triangle {
        uint32_t mesh;
        uint32_t face;
        // The sum of the corners, for choosing sides; in float, as only the
        // tree's shape depends on it, never which triangles a query reaches.
        float centre[3];
    };
    struct Node {
        flightkit::Box3 box;
        uint32_t first;  // leaf: its first triangle; inner: its second child
        uint32_t count;  // leaf: its triangle count; inner: 0
    };

    Point corner(const Triangle& t, int c) const;
    double distanceTo(Point eye, const Triangle& t) const;
    uint32_t build(uint32_t first, uint32_t count);

    const SourceModel& model_;
    double scale_;
    std::vector<Triangle> triangles_;
    std::vector<Node> nodes_;  // the root first; an inner node's first child follows it
};

}  // namespace import
