// One mesh of the generated scene as the script will hold it: a name, integer
// vertices in thousandths of a world unit (so what is checked is exactly
// what is written), triangles wound counter-clockwise seen from outside, and
// a palette index (or none). Builders for every kind of object we place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"

namespace scenegen {

using flightkit::Point;
using flightkit::crossProduct;
using flightkit::dotProduct;
using flightkit::length;
using flightkit::unitVector;

struct MilliPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

struct Triangle {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

constexpr int32_t kNoMaterial = -1;

struct ShapeMesh {
    std::string name;
    std::vector<MilliPoint> vertices;
    std::vector<Triangle> faces;
    int32_t material = kNoMaterial;

    int32_t addVertex(Point p);
    Point vertex(int32_t index) const;
    // Adds the triangle so that its normal (b - a) x (c - a) points along
    // outward, swapping two corners when needed.
    void addTriangle(int32_t a, int32_t b, int32_t c, Point outward);
    // Four corners in cyclic order (either direction), as two triangles.
    void addQuad(int32_t a, int32_t b, int32_t c, int32_t d, Point outward);
};

// A rotation about the vertical axis and a translation, placing a shape
// built around its own origin into the world.
struct Placement {
    Point origin;
    double yaw = 0.0;  // radians; 0 keeps the shape's axes
    Point apply(Point local) const;
    Point turn(Point direction) const;
};

void addBox(ShapeMesh& mesh, Point low, Point high, const Placement& place);
// Vertical cylinder standing on base, closed by a fan at each end.
void addCylinder(ShapeMesh& mesh, Point base, double radius, double height, int32_t sides);
// Square pyramid standing on base (centre of the square).
void addPyramid(ShapeMesh& mesh, Point base, double halfWidth, double height, double yaw);
// Latitude-longitude sphere.
void addSphere(ShapeMesh& mesh, Point centre, double radius, int32_t slices, int32_t stacks);
// A flat slab: top and bottom grids of cells x cells, joined by side strips,
// so no triangle is longer than a cell's diagonal.
void addGroundSlab(ShapeMesh& mesh, double x0, double z0, double size, int32_t cells, double thickness);
// Extrudes filled cells of a bitmap: cell (column, row) covers columns to the
// right (+x) and rows downward (-y) from the local origin, depth along +z.
void addExtrudedBitmap(ShapeMesh& mesh, const std::vector<std::string>& rows, double cell, double depth,
                       const Placement& place);

}  // namespace scenegen
