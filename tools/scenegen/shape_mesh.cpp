// Mesh building: vertices rounded to thousandths once, triangles oriented
// against the outward direction that each builder knows for its faces.
#include "shape_mesh.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace scenegen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest thousandth, halves away from zero: -2.5006 gives -2501.
int32_t toMilli(double v) { return static_cast<int32_t>(std::llround(v * 1000.0)); }

}  // namespace

// Each call appends a new vertex without merging duplicates, and returns its index. Builders share
// corners by reusing returned indices.
int32_t ShapeMesh::addVertex(Point p) {
    vertices.push_back(MilliPoint{toMilli(p.x), toMilli(p.y), toMilli(p.z)});
    return static_cast<int32_t>(vertices.size()) - 1;
}

// Reads back the rounded position, so orientation tests use the coordinates that are actually
// written.
Point ShapeMesh::vertex(int32_t index) const {
    const MilliPoint& m = vertices[static_cast<size_t>(index)];
    return {m.x / 1000.0, m.y / 1000.0, m.z / 1000.0};
}

void ShapeMesh::addTriangle(int32_t a, int32_t b, int32_t c, Point outward) {
    const Point pa = vertex(a);
    const Point normal = crossProduct(vertex(b) - pa, vertex(c) - pa);
    // Swapping b and c flips the winding so the normal points toward the outward hint. A zero dot
    // product, from a degenerate face or a perpendicular hint, keeps the given order.
    if (dotProduct(normal, outward) < 0.0) std::swap(b, c);
    faces.push_back(Triangle{a, b, c});
}

// Splits along the diagonal a–c. Each half is oriented on its own, so the corners only need to be
// in cyclic order.
void ShapeMesh::addQuad(int32_t a, int32_t b, int32_t c, int32_t d, Point outward) {
    addTriangle(a, b, c, outward);
    addTriangle(a, c, d, outward);
}

// A rotation about the y axis. With yaw = π/2, (1, 0, 0) turns to (0, 0, -1). The y component is
// never changed.
Point Placement::turn(Point d) const {
    const double c = std::cos(yaw);
    const double s = std::sin(yaw);
    return {d.x * c + d.z * s, d.y, -d.x * s + d.z * c};
}

// The point is rotated first and then moved, so origin stays fixed under any yaw.
Point Placement::apply(Point local) const { return origin + turn(local); }

void addBox(ShapeMesh& mesh, Point low, Point high, const Placement& place) {
    int32_t corner[8];
    for (int32_t i = 0; i < 8; ++i) {
        // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so corner 0 is low and corner 7 is
        // high.
        const Point p{(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z};
        corner[i] = mesh.addVertex(place.apply(p));
    }
    // Each side: the four corners in cyclic order and its outward axis.
    mesh.addQuad(corner[0], corner[2], corner[6], corner[4], place.turn({-1, 0, 0}));
    mesh.addQuad(corner[1], corner[5], corner[7], corner[3], place.turn({1, 0, 0}));
    mesh.addQuad(corner[0], corner[4], corner[5], corner[1], place.turn({0, -1, 0}));
    mesh.addQuad(corner[2], corner[3], corner[7], corner[6], place.turn({0, 1, 0}));
    mesh.addQuad(corner[0], corner[1], corner[3], corner[2], place.turn({0, 0, -1}));
    mesh.addQuad(corner[4], corner[6], corner[7], corner[5], place.turn({0, 0, 1}));
}

void addCylinder(ShapeMesh& mesh, Point base, double radius, double height, int32_t sides) {
    std::vector<int32_t> bottom, top;
    // The result has 2 × sides rim vertices plus two centres, and 4 × sides triangles; 21 sides
    // gives 44 and 84. The cylinder stands on base along +y.
    for (int32_t i = 0; i < sides; ++i) {
        const double a = 2.0 * kPi * i / sides;
        const Point rim{radius * std::cos(a), 0.0, radius * std::sin(a)};
        bottom.push_back(mesh.addVertex(base + rim));
        top.push_back(mesh.addVertex(base + rim + Point{0, height, 0}));
    }
    const int32_t bottomCentre = mesh.addVertex(base);
    const int32_t topCentre = mesh.addVertex(base + Point{0, height, 0});
    for (int32_t i = 0; i < sides; ++i) {
        // Wrapping j to 0 joins the last side back to the first and closes the ring.
        const int32_t j = (i + 1) % sides;
        const double a = 2.0 * kPi * (i + 0.5) / sides;
        // The outward hint for a side is its middle angle, which is horizontal and points away
        // from the axis.
        mesh.addQuad(bottom[i], bottom[j], top[j], top[i], {std::cos(a), 0.0, std::sin(a)});
        mesh.addTriangle(bottomCentre, bottom[i], bottom[j], {0, -1, 0});
        mesh.addTriangle(topCentre, top[i], top[j], {0, 1, 0});
    }
}

void addPyramid(ShapeMesh& mesh, Point base, double halfWidth, double height, double yaw) {
    const Placement place{base, yaw};
    int32_t corner[4];
    const double sx[4] = {-1, 1, 1, -1};
    const double sz[4] = {-1, -1, 1, 1};
    // The corners go around the square in order, so neighbours i and j always share a base edge.
    for (int32_t i = 0; i < 4; ++i) corner[i] = mesh.addVertex(place.apply({sx[i] * halfWidth, 0, sz[i] * halfWidth}));
    const int32_t apex = mesh.addVertex(place.apply({0, height, 0}));
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t j = (i + 1) % 4;
        // The hint is horizontal toward the shared edge and tilted up by halfWidth. It is not the
        // exact normal, but it lies on the outward side, which is all the sign test needs.
        const Point side = place.turn({(sx[i] + sx[j]) * height, halfWidth, (sz[i] + sz[j]) * height});
        mesh.addTriangle(corner[i], corner[j], apex, side);
    }
    // The base faces straight down; yaw turns only about y, so the hint is left unturned.
    mesh.addQuad(corner[0], corner[1], corner[2], corner[3], {0, -1, 0});
}

void addSphere(ShapeMesh& mesh, Point centre, double radius, int32_t slices, int32_t stacks) {
    // Gives 2 + (stacks − 1) × slices vertices. rings.front() and back() need stacks of at least
    // 2.
    const int32_t south = mesh.addVertex(centre + Point{0, -radius, 0});
    std::vector<std::vector<int32_t>> rings;
    // Latitudes run strictly between the poles; with stacks = 4 they are −π/4, 0 and π/4.
    for (int32_t s = 1; s < stacks; ++s) {
        const double lat = -kPi / 2 + kPi * s / stacks;
        std::vector<int32_t> ring;
        for (int32_t i = 0; i < slices; ++i) {
            const double lon = 2.0 * kPi * i / slices;
            ring.push_back(mesh.addVertex(
                centre + Point{radius * std::cos(lat) * std::cos(lon), radius * std::sin(lat),
                               radius * std::cos(lat) * std::sin(lon)}));
        }
        rings.push_back(ring);
    }
    const int32_t north = mesh.addVertex(centre + Point{0, radius, 0});
    // From the centre to the face centroid, which points outward on a convex ball.
    auto outward = [&](int32_t a, int32_t b, int32_t c) {
        return (mesh.vertex(a) + mesh.vertex(b) + mesh.vertex(c)) * (1.0 / 3.0) - centre;
    };
    for (int32_t i = 0; i < slices; ++i) {
        const int32_t j = (i + 1) % slices;
        mesh.addTriangle(south, rings.front()[i], rings.front()[j], outward(south, rings.front()[i], rings.front()[j]));
        mesh.addTriangle(north, rings.back()[i], rings.back()[j], outward(north, rings.back()[i], rings.back()[j]));
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            const int32_t a = rings[r][i], b = rings[r][j], c = rings[r + 1][j], d = rings[r + 1][i];
            // The hints of both halves are summed so one outward direction serves the whole quad.
            mesh.addQuad(a, b, c, d, outward(a, b, c) + outward(a, c, d));
        }
    }
}

void addGroundSlab(ShapeMesh& mesh, double x0, double z0, double size, int32_t cells, double thickness) {
    // Each layer is a (cells + 1) × (cells + 1) vertex grid, with rows along z and columns along
    // x. With cells = 2 this gives 18 vertices and 32 triangles.
    const int32_t n = cells + 1;
    const double step = size / cells;
    auto grid = [&](double y) {
        std::vector<int32_t> ids;
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n; ++c) ids.push_back(mesh.addVertex({x0 + c * step, y, z0 + r * step}));
        return ids;
    };
    // The top layer is at y = 0 and the bottom at −thickness, with identical layouts, so at()
    // indexes both in the same way.
    const std::vector<int32_t> top = grid(0.0);
    const std::vector<int32_t> bottom = grid(-thickness);
    auto at = [n](const std::vector<int32_t>& g, int32_t r, int32_t c) { return g[static_cast<size_t>(r * n + c)]; };
    for (int32_t r = 0; r < cells; ++r) {
        for (int32_t c = 0; c < cells; ++c) {
            mesh.addQuad(at(top, r, c), at(top, r, c + 1), at(top, r + 1, c + 1), at(top, r + 1, c), {0, 1, 0});
            mesh.addQuad(at(bottom, r, c), at(bottom, r, c + 1), at(bottom, r + 1, c + 1), at(bottom, r + 1, c),
                         {0, -1, 0});
        }
    }
    // Each side wall joins matching border vertices of the two layers, so the slab stays closed
    // without extra vertices.
    for (int32_t k = 0; k < cells; ++k) {
        mesh.addQuad(at(top, 0, k), at(top, 0, k + 1), at(bottom, 0, k + 1), at(bottom, 0, k), {0, 0, -1});
        mesh.addQuad(at(top, cells, k), at(top, cells, k + 1), at(bottom, cells, k + 1), at(bottom, cells, k),
                     {0, 0, 1});
        mesh.addQuad(at(top, k, 0), at(top, k + 1, 0), at(bottom, k + 1, 0), at(bottom, k, 0), {-1, 0, 0});
        mesh.addQuad(at(top, k, cells), at(top, k + 1, cells), at(bottom, k + 1, cells), at(bottom, k, cells),
                     {1, 0, 0});
    }
}

void addExtrudedBitmap(ShapeMesh& mesh, const std::vector<std::string>& rows, double cell, double depth,
                       const Placement& place) {
    const int32_t height = static_cast<int32_t>(rows.size());
    // Columns past the end of a row count as empty, as do '.' and ' ', so rows may differ in
    // length.
    auto filled = [&](int32_t col, int32_t row) {
        if (row < 0 || row >= height || col < 0) return false;
        const std::string& line = rows[static_cast<size_t>(row)];
        return col < static_cast<int32_t>(line.size()) && line[static_cast<size_t>(col)] != '.' &&
               line[static_cast<size_t>(col)] != ' ';
    };
    // Grid corners are shared by every face that touches them, which keeps
    // the surface closed; the map's order makes the numbering deterministic.
    // Where two cells touch only at a corner, each keeps its own copy of it,
    // or the edge through that corner would join four side faces.
    auto diagonalOnly = [&](int32_t col, int32_t row) {
        const bool a = filled(col - 1, row - 1), b = filled(col, row - 1), c = filled(col - 1, row), d = filled(col, row);
        return (a && d && !b && !c) || (b && c && !a && !d);
    };
    // Key: corner column, corner row, front (0) or back (1), and owner (0 when shared).
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int32_t> corners;
    int32_t ownerCol = 0, ownerRow = 0;
    auto corner = [&](int32_t col, int32_t row, int32_t back) {
        // Example: cells (0,0) and (1,1) meet only at corner (1,1). The first keys it with owner
        // 1, the second with 65538, so each gets its own vertex.
        const int32_t owner = diagonalOnly(col, row) ? ownerRow * 65536 + ownerCol + 1 : 0;
        const auto key = std::make_tuple(col, row, back, owner);
        auto found = corners.find(key);
        if (found != corners.end()) return found->second;
        // Rows go downward, so y is −row × cell. The back face is pushed −depth along local z.
        const int32_t id = mesh.addVertex(place.apply({col * cell, -row * cell, back ? -depth : 0.0}));
        corners.emplace(key, id);
        return id;
    };
    for (int32_t row = 0; row < height; ++row) {
        const int32_t width = static_cast<int32_t>(rows[static_cast<size_t>(row)].size());
        for (int32_t col = 0; col < width; ++col) {
            if (!filled(col, row)) continue;
            // Must be set before this cell's corners are looked up, since corner() reads them for
            // diagonal-only corners.
            ownerCol = col;
            ownerRow = row;
            for (int32_t back = 0; back < 2; ++back) {
                mesh.addQuad(corner(col, row, back), corner(col + 1, row, back), corner(col + 1, row + 1, back),
                             corner(col, row + 1, back), place.turn({0, 0, back ? -1.0 : 1.0}));
            }
            // A wall is built only where the neighbouring cell is empty, so the faces between
            // filled cells are never built.
            if (!filled(col - 1, row))
                mesh.addQuad(corner(col, row, 0), corner(col, row + 1, 0), corner(col, row + 1, 1),
                             corner(col, row, 1), place.turn({-1, 0, 0}));
            if (!filled(col + 1, row))
                mesh.addQuad(corner(col + 1, row, 0), corner(col + 1, row + 1, 0), corner(col + 1, row + 1, 1),
                             corner(col + 1, row, 1), place.turn({1, 0, 0}));
            if (!filled(col, row - 1))
                mesh.addQuad(corner(col, row, 0), corner(col + 1, row, 0), corner(col + 1, row, 1),
                             corner(col, row, 1), place.turn({0, 1, 0}));
            if (!filled(col, row + 1))
                mesh.addQuad(corner(col, row + 1, 0), corner(col + 1, row + 1, 0), corner(col + 1, row + 1, 1),
                             corner(col, row + 1, 1), place.turn({0, -1, 0}));
        }
    }
}

}  // namespace scenegen
