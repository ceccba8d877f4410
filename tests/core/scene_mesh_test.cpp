// Meshes: the scene's list, centre and radius, and the flat shading of
// face colours (constants, channel order, the 0.26 floor, glow faces).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "scene/scene.h"
#include "scene/mesh.h"

namespace glyph {
namespace {

// One triangle to shade: its material, its corners a, b and c in face order, and the packed colour
// expected for its only face. Swapping b and c turns the same triangle away from the light, as the
// paired cases show.
struct ShadeCase {
    const char* what;
    PackedColor material;
    Vec3 a, b, c;
    PackedColor expected;
};

// With a zero top byte the three channels are scaled by the face's turn to the light and
// truncated. Facing it, 0xFF becomes 0xDF and 0x80 becomes 0x6F; turned away, the 0.26 floor gives
// 0xFF to 0x42 (66.3 truncated) and 0x80 to 0x21. A right angle and a degenerate triangle both
// give 0x7F. A nonzero top byte skips shading.
TEST(MeshFinalize, FaceColours) {
    const ShadeCase cases[] = {
        {"turned to the light, white", 0x00FFFFFF, {0, 0, 0}, {0, 1, 2}, {2, 1, 0}, 0x00DFDFDF},
        {"turned away, floor replaced by 0.26", 0x00FFFFFF, {0, 0, 0}, {2, 1, 0}, {0, 1, 2}, 0x00424242},
        // 0.87499... x 128 truncates to 111, not 112: the factor is not 0.875.
        {"turned to the light, channels truncated", 0x00FF8040, {0, 0, 0}, {0, 1, 2}, {2, 1, 0}, 0x00DF6F37},
        {"turned away, coloured", 0x00FF8040, {0, 0, 0}, {2, 1, 0}, {0, 1, 2}, 0x00422110},
        {"right angle to the light", 0x00FFFFFF, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, 0x007F7F7F},
        {"corners on one line", 0x00FFFFFF, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0x007F7F7F},
        {"channel order", 0x00804020, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0x002C160B},
        {"material 0", 0x00000000, {0, 0, 0}, {0, 1, 2}, {2, 1, 0}, 0x00000000},
        {"glow keeps its colour and flag byte", 0xADF5F5F5, {0, 0, 0}, {2, 1, 0}, {0, 1, 2}, 0xADF5F5F5},
        {"any flag byte is glow", 0x01000000, {0, 0, 0}, {0, 1, 2}, {2, 1, 0}, 0x01000000},
    };
    // Each case builds a fresh mesh so that no colours carry over. Vertices are allocated before
    // they are set and faces before theirs, and finalize comes last, since it reads both.
    for (const ShadeCase& test : cases) {
        SCOPED_TRACE(test.what);
        Mesh mesh;
        mesh.color = test.material;
        mesh.allocateVertices(3);
        mesh.setVertex(0, test.a.x, test.a.y, test.a.z);
        mesh.setVertex(1, test.b.x, test.b.y, test.b.z);
        mesh.setVertex(2, test.c.x, test.c.y, test.c.z);
        mesh.allocateFaces(1);
        mesh.setFace(0, 0, 1, 2);
        mesh.finalize();
        ASSERT_EQ(mesh.faceColors.size(), 1u);
        EXPECT_EQ(mesh.faceColors[0], test.expected);
    }
}

// The colour follows each face's own index order: face 1 lists corners 2 and 1 the other way
// round, so the same three vertices give the turned-away 0x42 beside the facing 0xDF.
TEST(MeshFinalize, FacesFollowTheirIndices) {
    Mesh mesh;
    mesh.color = 0x00FFFFFF;
    mesh.allocateVertices(3);
    mesh.setVertex(0, 0, 0, 0);
    mesh.setVertex(1, 0, 1, 2);
    mesh.setVertex(2, 2, 1, 0);
    mesh.allocateFaces(2);
    mesh.setFace(0, 0, 1, 2);
    mesh.setFace(1, 0, 2, 1);
    mesh.finalize();
    EXPECT_EQ(mesh.faceColors[0], 0x00DFDFDFu);
    EXPECT_EQ(mesh.faceColors[1], 0x00424242u);
}

// Two vertices at x 0 and 2 average to a centre of (1, 0, 0) with w left at 0. The radius of 1 is
// the distance from that centre to either vertex.
TEST(MeshFinalize, CentreAndRadius) {
    Mesh mesh;
    mesh.allocateVertices(2);
    mesh.setVertex(0, 0, 0, 0);
    mesh.setVertex(1, 2, 0, 0);
    mesh.finalize();
    EXPECT_EQ(mesh.center.x, 1.0f);
    EXPECT_EQ(mesh.center.y, 0.0f);
    EXPECT_EQ(mesh.center.z, 0.0f);
    EXPECT_EQ(mesh.center.w, 0.0f);
    EXPECT_EQ(mesh.radius, 1.0f);
}

// The centre is a running float sum scaled by a float reciprocal: 2^24 + 1
// rounds back to 2^24 at every step, where a double sum would keep the ones.
TEST(MeshFinalize, CentreIsAFloatRunningSum) {
    // 2^24 + 1 is not a float, so each addition of 1 rounds back to 16777216. The sum stays 2^24
    // and is then multiplied by the float nearest to 1/3.
    Mesh mesh;
    mesh.allocateVertices(3);
    mesh.setVertex(0, 16777216.0f, 0, 0);
    mesh.setVertex(1, 1.0f, 0, 0);
    mesh.setVertex(2, 1.0f, 0, 0);
    mesh.finalize();
    const float third = static_cast<float>(1.0 / 3.0);
    EXPECT_EQ(mesh.center.x, static_cast<float>(16777216.0 * third));
}

// With no vertices the centre's sum is scaled by the reciprocal of zero, giving NaN. The radius
// stays 0 and no face colours are made.
TEST(MeshFinalize, EmptyMesh) {
    Mesh mesh;
    mesh.finalize();
    EXPECT_EQ(mesh.radius, 0.0f);
    EXPECT_TRUE(mesh.faceColors.empty());
    EXPECT_TRUE(std::isnan(mesh.center.x));
}

// newMesh appends a zeroed mesh after those already in the list and returns the new last element.
// The first mesh keeps the name set through the pointer it was given.
TEST(MeshList, NewMeshIsZeroedAfterTheOthers) {
    auto scene = std::make_unique<Scene>();
    scene->newMesh()->setName("Box01");
    Mesh* second = scene->newMesh();
    ASSERT_EQ(scene->meshes.size(), 2u);
    EXPECT_EQ(&scene->meshes[1], second);
    EXPECT_STREQ(second->name, "");
    EXPECT_TRUE(second->vertices.empty());
    EXPECT_TRUE(second->faceColors.empty());
    EXPECT_EQ(second->color, 0u);
    EXPECT_EQ(second->vertexCount(), 0);
    EXPECT_EQ(second->center.w, 0.0f);
    EXPECT_STREQ(scene->meshes[0].name, "Box01");
}

// A second count line replaces the first one's elements with zeroed ones.
TEST(MeshList, CountLinesReplaceTheirElements) {
    // Allocating three vertices after setting vertex 1 leaves it zeroed, and the second face
    // allocation likewise clears face 0's indices.
    Mesh mesh;
    mesh.allocateVertices(2);
    mesh.setVertex(1, 1, 2, 3);
    mesh.allocateVertices(3);
    ASSERT_EQ(mesh.vertexCount(), 3);
    EXPECT_EQ(mesh.vertices[1].x, 0.0f);
    mesh.allocateFaces(1);
    mesh.setFace(0, 1, 2, 3);
    mesh.allocateFaces(2);
    ASSERT_EQ(mesh.faceCount(), 2);
    EXPECT_EQ(mesh.faces[0].a, 0);
}

}  // namespace
}  // namespace glyph
