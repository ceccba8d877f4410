// The mesh builders: every shape comes out closed, with its faces turned
// outward, so back-face culling shows its outside.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "block_font.h"
#include "mesh_topology.h"
#include "shape_mesh.h"

namespace scenegen {
namespace {

// Resolves each vertex index through mesh.vertex into the point list that signedVolume takes
// alongside the faces.
std::vector<Point> pointsOf(const ShapeMesh& mesh) {
    std::vector<Point> points;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) points.push_back(mesh.vertex(static_cast<int32_t>(i)));
    return points;
}

// A named builder call, applied to an empty ShapeMesh.
struct BuilderCase {
    const char* name;
    std::function<void(ShapeMesh&)> build;
};

// Closure alone would also pass a mesh turned entirely inside out, so each shape must also enclose
// a positive signed volume, which needs outward winding.
TEST(ScenegenBuilders, EveryShapeIsClosedAndTurnedOutward) {
    const BuilderCase cases[] = {
        {"box", [](ShapeMesh& m) { addBox(m, {-1, 0, -2}, {3, 5, 2}, Placement{}); }},
        {"turned box", [](ShapeMesh& m) { addBox(m, {-10, 0, -4}, {10, 30, 4}, Placement{{100, 0, -50}, 2.5}); }},
        {"cylinder", [](ShapeMesh& m) { addCylinder(m, {5, 0, 5}, 20, 100, 21); }},
        {"pyramid", [](ShapeMesh& m) { addPyramid(m, {0, 10, 0}, 30, 45, 0.7); }},
        {"sphere", [](ShapeMesh& m) { addSphere(m, {0, 300, 0}, 30, 10, 6); }},
        {"ground slab", [](ShapeMesh& m) { addGroundSlab(m, -100, -100, 200, 5, 20); }},
        // X and Y join cells at their corners only, where the surface must
        // still close without an edge shared by four faces.
        {"letters", [](ShapeMesh& m) { addExtrudedBitmap(m, wordBitmap("XY"), 5, 15, Placement{{0, 50, 0}, 3.14159}); }},
        {"corner-touching cells", [](ShapeMesh& m) { addExtrudedBitmap(m, {"#.#", ".#.", "#.#"}, 1, 1, Placement{}); }},
    };
    // Each case starts from a fresh mesh, so one builder's faces cannot help close another's
    // surface.
    for (const BuilderCase& c : cases) {
        ShapeMesh mesh;
        c.build(mesh);
        // The closure and volume checks below would say nothing about a builder that added no
        // faces.
        ASSERT_FALSE(mesh.faces.empty()) << c.name;
        EXPECT_TRUE(isClosedSurface(mesh.faces)) << c.name;
        EXPECT_GT(signedVolume(pointsOf(mesh), mesh.faces), 0.0) << c.name;
    }
}

// 44 and 84 fit two rings of 21 vertices plus one centre per cap (2·21 + 2), and, for each side,
// two wall triangles plus one triangle on each cap (4·21).
TEST(ScenegenBuilders, ClosedCylinderOfTwentyOneSidesHasTheExpectedCounts) {
    ShapeMesh mesh;
    addCylinder(mesh, {0, 0, 0}, 25, 200, 21);
    EXPECT_EQ(mesh.vertices.size(), 44u);
    EXPECT_EQ(mesh.faces.size(), 84u);
}

// On the unit box the top is the two triangles whose three vertices all have y at least 1. The y
// part of (b − a) × (c − a) is positive exactly when a, b, c run counter-clockwise seen from +y.
TEST(ScenegenBuilders, TopFaceOfABoxWindsCounterClockwiseSeenFromAbove) {
    ShapeMesh mesh;
    addBox(mesh, {0, 0, 0}, {1, 1, 1}, Placement{});
    int32_t topFaces = 0;
    for (const Triangle& t : mesh.faces) {
        const Point a = mesh.vertex(t.a), b = mesh.vertex(t.b), c = mesh.vertex(t.c);
        // Any vertex below the top plane marks a side or bottom face.
        if (a.y < 1.0 || b.y < 1.0 || c.y < 1.0) continue;
        ++topFaces;
        EXPECT_GT(crossProduct(b - a, c - a).y, 0.0);
    }
    EXPECT_EQ(topFaces, 2);
}

// Three altered copies of a unit box. Dropping the last face leaves edges unmatched, and reversing
// one face makes it disagree with its neighbours. Reversing every face keeps the surface closed
// but turns it inward, which only the negative volume reveals.
TEST(ScenegenBuilders, TheClosureTestRejectsOpenAndMixedSurfaces) {
    ShapeMesh box;
    addBox(box, {0, 0, 0}, {1, 1, 1}, Placement{});
    std::vector<Triangle> open(box.faces.begin(), box.faces.end() - 1);
    EXPECT_FALSE(isClosedSurface(open));
    std::vector<Triangle> flipped = box.faces;
    std::swap(flipped[3].b, flipped[3].c);
    EXPECT_FALSE(isClosedSurface(flipped));
    std::vector<Triangle> inside = box.faces;
    for (Triangle& t : inside) std::swap(t.b, t.c);
    EXPECT_TRUE(isClosedSurface(inside));
    EXPECT_LT(signedVolume(pointsOf(box), inside), 0.0);
}

// Five letters of kGlyphWidth columns, with one blank column between each pair, give 5·kGlyphWidth
// + 4 columns. Column kGlyphWidth is the first gap and must be empty.
TEST(ScenegenBuilders, WordsAreSetWithOneColumnBetweenLetters) {
    const std::vector<std::string> rows = wordBitmap("GLYPH");
    ASSERT_EQ(rows.size(), static_cast<size_t>(kGlyphHeight));
    for (const std::string& row : rows) EXPECT_EQ(row.size(), static_cast<size_t>(5 * kGlyphWidth + 4));
    for (const std::string& row : rows) EXPECT_EQ(row[kGlyphWidth], '.');
}

}  // namespace
}  // namespace scenegen
