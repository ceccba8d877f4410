// The clearance tree against the plain test of every triangle on every
// frame: the same nearest intrusion, to the last bit, on scattered
// triangles in shuffled order (the layout that made the plain test slow).
#include "surface_clearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace import {
namespace {

// Reference result: every frame's eye is tested against every triangle of every mesh, with the
// vertices scaled by the same factor the tree is given. It keeps the smallest distance that falls
// below that frame's required clearance, so it stays infinity when no frame intrudes.
double plainNearestIntrusion(const SourceModel& model, double scale, const flightkit::Clearance& clearance) {
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t frame = 0; frame < clearance.eyes().size(); ++frame)
        for (const SourceMesh& mesh : model.meshes)
            for (const auto& t : mesh.faces) {
                const double d = pointTriangleDistance(clearance.eyes()[frame], mesh.vertices[t[0]] * scale,
                                                       mesh.vertices[t[1]] * scale, mesh.vertices[t[2]] * scale);
                // The comparison is strict, so a distance equal to the requirement does not count
                // as an intrusion.
                if (d < clearance.required()[frame]) nearest = std::min(nearest, d);
            }
    return nearest;
}

struct Scatter {
    SourceModel model;
    std::vector<Point> eyes;
};

// Triangles are dealt round-robin into three meshes, so mesh 0 gets the first one and triangles
// must be at least 1 for the exact eyes below. Each triangle's corners lie within 1.5 per axis of
// a centre drawn in ±spread. eyes ends up with frames + 2 entries.
Scatter scatter(uint32_t seed, int triangles, int frames, double spread) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-spread, spread), step(-1.5, 1.5);
    Scatter s;
    s.model.meshes.resize(3);
    for (int t = 0; t < triangles; ++t) {
        SourceMesh& mesh = s.model.meshes[static_cast<size_t>(t % 3)];
        const Point centre{place(random), place(random), place(random)};
        // Face indices count from the start of this mesh's own vertex list, not from a shared one.
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        for (int c = 0; c < 3; ++c) mesh.vertices.push_back(centre + Point{step(random), step(random), step(random)});
        mesh.faces.push_back({first, first + 1, first + 2});
    }
    for (int f = 0; f < frames; ++f) s.eyes.push_back({place(random), place(random), place(random)});
    // Eyes on a vertex and on an edge's midpoint: distances of exactly 0.
    const SourceMesh& mesh = s.model.meshes[0];
    s.eyes.push_back(mesh.vertices[0]);
    // These are vertex 0 and the midpoint of the edge from vertex 1 to vertex 2 of mesh 0's first
    // triangle.
    s.eyes.push_back((mesh.vertices[1] + mesh.vertices[2]) * 0.5);
    return s;
}

// Eyes, near depth, far distance and margin are all multiplied by scale, so each case describes
// the same flight at a different size. The near depth swings with sin(f) between 0.5 and 1.5 times
// nearDepth. For example, frame 0 gives nearDepth·scale, and frame 2 (sin ≈ 0.909) gives about
// 1.45 times that.
flightkit::Clearance clearanceFor(const std::vector<Point>& eyes, double scale, double nearDepth, double margin) {
    std::vector<Point> scaled;
    for (const Point& eye : eyes) scaled.push_back(eye * scale);
    flightkit::FrameClipping clipping;
    for (size_t f = 0; f < eyes.size(); ++f) {
        clipping.nearDepth.push_back(nearDepth * scale * (1.0 + 0.5 * std::sin(static_cast<double>(f))));
        clipping.farDistance.push_back(1000.0 * scale);
    }
    const flightkit::Basis level{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return flightkit::Clearance(scaled, std::vector<flightkit::Basis>(eyes.size(), level), clipping, margin * scale);
}

TEST(SurfaceClearanceTest, FindsWhatThePlainTestFinds) {
    struct Case {
        uint32_t seed;
        int triangles, frames;
        double spread, scale, nearDepth, margin;
    };
    const Case cases[] = {
        {1, 600, 300, 20.0, 1.0, 1.0, 0.1},      // some frames intrude
        {2, 900, 200, 10.0, 1000.0, 2.0, 0.2},   // crowded, scaled up
        {3, 300, 200, 50.0, 0.01, 0.05, 0.005},  // sparse, scaled down, small needs
        {4, 1, 50, 5.0, 1.0, 3.0, 0.0},          // one triangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const Scatter s = scatter(c.seed, c.triangles, c.frames, c.spread);
        const flightkit::Clearance clearance = clearanceFor(s.eyes, c.scale, c.nearDepth, c.margin);
        const double plain = plainNearestIntrusion(s.model, c.scale, clearance);
        // EXPECT_EQ on doubles demands the tree's answer match the plain test to the last bit.
        EXPECT_EQ(SurfaceClearance(s.model, c.scale).nearestIntrusion(clearance), plain);
        EXPECT_TRUE(std::isfinite(plain));  // the case reaches the triangles at all
    }
}

TEST(SurfaceClearanceTest, ClearFlightsAndEmptyModelsGiveInfinity) {
    const Scatter s = scatter(5, 200, 100, 10.0);
    std::vector<Point> far;
    // The triangles reach at most y = 11.5 here (spread 10 plus a 1.5 offset), so eyes lifted by
    // 500 stay far outside a near depth of at most 1.5.
    for (const Point& eye : s.eyes) far.push_back(eye + Point{0.0, 500.0, 0.0});
    const flightkit::Clearance clearance = clearanceFor(far, 1.0, 1.0, 0.1);
    EXPECT_EQ(SurfaceClearance(s.model, 1.0).nearestIntrusion(clearance), std::numeric_limits<double>::infinity());
    // A default SourceModel has no meshes at all.
    EXPECT_EQ(SurfaceClearance(SourceModel{}, 1.0).nearestIntrusion(clearance), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace import
