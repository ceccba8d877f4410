#include "surface_clearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace import {

namespace {

using flightkit::Box3;
using flightkit::emptyBox;
using flightkit::grow;

constexpr uint32_t kLeafTriangles = 8;
// Boxes are compared with this much slack, so that rounding in the box test
// can only let extra triangles through to the exact test, never keep one out.
constexpr double kBoxSlack = 1e-9;

}  // namespace

double pointTriangleDistance(Point p, Point a, Point b, Point c) {
    // Closest point on a triangle, by the regions of its vertices and edges.
    using flightkit::dotProduct;
    const Point ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dotProduct(ab, ap), d2 = dotProduct(ac, ap);
    if (d1 <= 0 && d2 <= 0) return flightkit::length(p - a);
    const Point bp = p - b;
    const double d3 = dotProduct(ab, bp), d4 = dotProduct(ac, bp);
    if (d3 >= 0 && d4 <= d3) return flightkit::length(p - b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return flightkit::length(p - (a + ab * (d1 / (d1 - d3))));
    const Point cp = p - c;
    const double d5 = dotProduct(ab, cp), d6 = dotProduct(ac, cp);
    if (d6 >= 0 && d5 <= d6) return flightkit::length(p - c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return flightkit::length(p - (a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return flightkit::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const double denom = 1.0 / (va + vb + vc);
    return flightkit::length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

SurfaceClearance::SurfaceClearance(const SourceModel& model, double scale) : model_(model), scale_(scale) {
    size_t count = 0;
    for (const SourceMesh& mesh : model.meshes) count += mesh.faces.size();
    triangles_.reserve(count);
    for (uint32_t m = 0; m < model.meshes.size(); ++m)
        for (uint32_t f = 0; f < model.meshes[m].faces.size(); ++f) {
            Triangle t{m, f, {}};
            const Point sum = corner(t, 0) + corner(t, 1) + corner(t, 2);
            t.centre[0] = static_cast<float>(sum.x);
            t.centre[1] = static_cast<float>(sum.y);
            t.centre[2] = static_cast<float>(sum.z);
            triangles_.push_back(t);
        }
    if (triangles_.empty()) return;
    // Leaves hold from half to all of kLeafTriangles.
    nodes_.reserve(4 * triangles_.size() / kLeafTriangles + 1);
    build(0, static_cast<uint32_t>(triangles_.size()));
}

Point SurfaceClearance::corner(const Triangle& t, int c) const {
    const SourceMesh& mesh = model_.meshes[t.mesh];
    return mesh.vertices[mesh.faces[t.face][static_cast<size_t>(c)]] * scale_;
}

double SurfaceClearance::distanceTo(Point eye, const Triangle& t) const {
    return pointTriangleDistance(eye, corner(t, 0), corner(t, 1), corner(t, 2));
}

// Splits at the median of the triangles' centres along the longest side of
// the centres' box; the depth stays near log2 of the triangle count. A leaf's
// box holds its corners, an inner node's the union of its children's, so
// every corner is read once.
uint32_t SurfaceClearance::build(uint32_t first, uint32_t count) {
    const uint32_t index = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back({emptyBox(), first, count});
    if (count <= kLeafTriangles) {
        Box3 box = emptyBox();
        for (uint32_t i = first; i < first + count; ++i)
            for (int c = 0; c < 3; ++c) grow(box, corner(triangles_[i], c));
        nodes_[index].box = box;
        return index;
    }
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) low[a] = high[a] = triangles_[first].centre[a];
    for (uint32_t i = first; i < first + count; ++i)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], triangles_[i].centre[a]);
            high[a] = std::max(high[a], triangles_[i].centre[a]);
        }
    const float size[3] = {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    const int axis = size[0] >= size[1] && size[0] >= size[2] ? 0 : size[1] >= size[2] ? 1 : 2;
    const uint32_t half = count / 2;
    std::nth_element(triangles_.begin() + first, triangles_.begin() + first + half, triangles_.begin() + first + count,
                     [axis](const Triangle& a, const Triangle& b) { return a.centre[axis] < b.centre[axis]; });
    build(first, half);
    const uint32_t second = build(first + half, count - half);
    Box3 box = nodes_[index + 1].box;
    grow(box, nodes_[second].box.low);
    grow(box, nodes_[second].box.high);
    nodes_[index].box = box;
    nodes_[index].first = second;
    nodes_[index].count = 0;
    return index;
}

double SurfaceClearance::nearestIntrusion(const flightkit::Clearance& clearance) const {
    double nearest = std::numeric_limits<double>::infinity();
    if (nodes_.empty()) return nearest;
    std::vector<uint32_t> pending;
    for (size_t frame = 0; frame < clearance.eyes().size(); ++frame) {
        const Point eye = clearance.eyes()[frame];
        const double need = clearance.required()[frame];
        // Only a triangle nearer than both the need and the nearest found
        // so far can change the answer.
        const double reach = std::min(need, nearest);
        const double limit = reach + kBoxSlack * (std::abs(reach) + 1.0);
        pending.assign(1, 0);
        while (!pending.empty()) {
            const Node& node = nodes_[pending.back()];
            const uint32_t at = pending.back();
            pending.pop_back();
            if (!(flightkit::distanceToBox(eye, node.box) < limit)) continue;
            if (node.count == 0) {
                pending.push_back(node.first);
                pending.push_back(at + 1);
                continue;
            }
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const double d = distanceTo(eye, triangles_[i]);
                if (d < need) nearest = std::min(nearest, d);
            }
        }
    }
    return nearest;
}

}  // namespace import
