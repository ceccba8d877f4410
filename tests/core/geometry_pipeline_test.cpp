// Vertex transform, back-face rule, depth acceptance and the draw calls.
#include <gtest/gtest.h>

#include <cmath>

#include "pipeline_fixture.h"
#include "raster/geometry_pipeline.h"
#include "scene/frame_view.h"

namespace glyph {
namespace {

using testing::makeTarget;

// Tests either run vertices through transform and project, or fill r's vertex and triangle lists
// by hand to test one later stage alone.
class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Identity view and projection: clip coordinates equal the vertex.
        camera.nearPlane = 0.0f;
        camera.farPlane = 1.0f;
    }
    void transform(const Mesh& m) {
        // Rebuilt on each call so that a projection or view set inside a test takes effect; the
        // inverse view acts on the vertex before the projection does.
        camera.worldToClip = multiply(camera.projection, camera.view.inverse());
        transformMesh(*r, camera, m);
    }
    ProjectedVertex project(Vec3 v) {
        Mesh m;
        m.vertices = {v};
        transform(m);
        return r->vertices[0];
    }
    FrameView camera;
    std::unique_ptr<RasterTarget> r = makeTarget();
};

TEST_F(GeometryTest, ClipSpaceMapsToTheBufferEdges) {
    struct Case {
        Vec3 clip;
        float w;  // set through the projection's bottom-right element
        float x, y;
    } cases[] = {
        {{0, 0, 0.5f}, 1, 160, 200},  {{1, 1, 0.5f}, 1, 320, 0},  {{-1, -1, 0.5f}, 1, 0, 400},
        {{2, 2, 0.5f}, 2, 320, 0},    {{-2, -2, 0.5f}, 2, 0, 400},
        // w = -2 divides by 2: the point lands opposite to a true division.
        {{1, 1, 0.5f}, -2, 240, 100},
        // 0 <= w < 0.0001 changes sign and throws the point far off screen.
        {{0.001f, 0, 0.5f}, 0.00005f, static_cast<float>((0.001f * (1.0 / -0.00005f) + 1) * 160), 200},
    };
    // Each case follows x = (clip x / d + 1) x 160 and y = (1 - clip y / d) x 200, where d is the
    // w checked below: w = -2 gives d = 2, so x = 1.5 x 160 = 240 and y = 0.5 x 200 = 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        camera.projection.m[3][3] = c.w;
        const ProjectedVertex v = project(c.clip);
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        // Any w below 0.0001 is stored negated, so 0.00005 gives d = -0.00005 and x = (-20 + 1) x
        // 160 = -3040.
        EXPECT_EQ(v.w, c.w < 0.0001f ? -c.w : c.w);
    }
}

// Depth is (clip z - near) / (far - near), so 60 gives 50 / 100 = 0.5 whatever w is.
TEST_F(GeometryTest, DepthRunsFromNearToFarOnTheUndividedClipZ) {
    camera.nearPlane = 10.0f;
    camera.farPlane = 110.0f;
    camera.projection.m[3][3] = 4.0f;  // w must not divide the depth
    EXPECT_EQ(project({0, 0, 10.0f}).z, 0.0f);
    EXPECT_EQ(project({0, 0, 110.0f}).z, 1.0f);
    EXPECT_EQ(project({0, 0, 60.0f}).z, 0.5f);
}

// The inverse view subtracts the camera's 5, so this vertex reaches clip x 0 and lands on the
// centre pixel.
TEST_F(GeometryTest, CombinedMatrixUsesTheInverseView) {
    // The camera sits at x = 5; a vertex there projects to the centre.
    camera.view.m[0][3] = 5.0f;
    const ProjectedVertex v = project({5.0f, 0.0f, 0.25f});
    EXPECT_EQ(v.x, 160.0f);
    EXPECT_EQ(v.y, 200.0f);
}

// Zero area, from collinear corners or a single point, counts as back-facing just like a negative
// e.
TEST(BackFacing, CrossProductSign) {
    struct Case {
        ProjectedVertex p0, p1, p2;
        bool back;
    } cases[] = {
        {{0, 0, 0, 1}, {0, 10, 0, 1}, {10, 0, 0, 1}, false},  // e = 100
        {{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 10, 0, 1}, true},   // e = -100
        {{0, 0, 0, 1}, {5, 5, 0, 1}, {10, 10, 0, 1}, true},   // collinear
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, true},     // a point
    };
    for (const Case& c : cases) EXPECT_EQ(isBackFacing(c.p0, c.p1, c.p2), c.back);
}

// The corners form the front-facing e = 100 triangle, so depth alone decides: a face is kept when
// some z is above 0 and not every z reaches 2^24 = 16777216.
TEST_F(GeometryTest, QueueKeepsFacesThatReachTheDepthRange) {
    struct Case {
        float z0, z1, z2;
        bool queued;
    } cases[] = {
        {0.5f, -3, -3, true},
        {0, -1, -2, false},  // none strictly in front of the near plane
        {0, 0, 0, false},
        {2, 3, 1e6f, true},  // behind the far plane but not wholly at 2^24
        {16777216.0f, 2e7f, 3e7f, false},
        {16777215.0f, 2e7f, 3e7f, true},
    };
    Mesh m;
    m.faces = {{0, 1, 2}};
    m.faceColors = {0x00123456};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z0);
        // triangleCount is asserted after each call, so each queueTriangles call must restart the
        // list rather than append to the previous case's.
        r->vertexCount = 3;
        r->vertices[0] = {0, 0, c.z0, 1};
        r->vertices[1] = {0, 10, c.z1, 1};
        r->vertices[2] = {10, 0, c.z2, 1};
        queueTriangles(*r, m);
        ASSERT_EQ(r->triangleCount, c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_EQ(r->triangles[0].index0, 0);
            EXPECT_EQ(r->triangles[0].index2, 2);
            EXPECT_EQ(r->triangles[0].color, 0x00123456u);
        }
    }
}

// Indices must lie between 0 and vertexCount - 1: 3, -1 and 70000 each drop their face, which
// leaves only the face with colour 3.
TEST_F(GeometryTest, FacesNamingVerticesOutsideTheMeshAreSkipped) {
    Mesh m;
    m.faces = {{0, 1, 3}, {-1, 1, 2}, {0, 1, 2}, {0, 70000, 2}};
    m.faceColors = {1, 2, 3, 4};
    r->vertexCount = 3;
    r->vertices[0] = {0, 0, 0.5f, 1};
    r->vertices[1] = {0, 10, 0.5f, 1};
    r->vertices[2] = {10, 0, 0.5f, 1};
    queueTriangles(*r, m);
    ASSERT_EQ(r->triangleCount, 1);
    EXPECT_EQ(r->triangles[0].color, 3u);
}

// Starting the count at 7 shows that transforming an empty mesh resets it to 0.
TEST_F(GeometryTest, EmptyMeshesDrawNothing) {
    Mesh empty;
    r->vertexCount = 7;
    transform(empty);
    EXPECT_EQ(r->vertexCount, 0);
    queueTriangles(*r, empty);
    EXPECT_EQ(r->triangleCount, 0);
    drawTriangles(*r);
    for (int i = 0; i < r->width * r->height; ++i) ASSERT_EQ(r->colorBuffer()[i], kClearColor);
}

TEST_F(GeometryTest, OversizedMeshIsProjectedOnlyAsFarAsTheListReaches) {
    Mesh m;
    m.allocateVertices(kMaxProjectedVertices + 10);
    transform(m);
    EXPECT_EQ(r->vertexCount, kMaxProjectedVertices);
}

TEST_F(GeometryTest, OpaqueAndGlowDrawingOfTheQueue) {
    // One screen-space triangle around the centre, as the transform leaves it.
    r->vertexCount = 3;
    r->vertices[0] = {100, 300, 0.5f, 1};
    r->vertices[1] = {220, 300, 0.5f, 1};
    r->vertices[2] = {160, 100, 0.5f, 1};
    r->triangleCount = 1;
    r->triangles[0] = {0, 1, 2, 0x00ABCDEF};
    // Row 200, column 160 of the row-major buffers, which lies inside the triangle above.
    const int centre = 200 * r->width + 160;

    // The glow pass adds 0x01000000 to the colour but writes no depth, so the opaque pass at the
    // same depth still draws here.
    drawGlowTriangles(*r);
    EXPECT_EQ(r->colorBuffer()[centre], kClearColor + 0x01000000u);
    EXPECT_EQ(r->depthBuffer()[centre], kClearDepth);
    drawTriangles(*r);
    EXPECT_EQ(r->colorBuffer()[centre], 0x00ABCDEFu);
    EXPECT_LT(r->depthBuffer()[centre], kClearDepth);
}

}  // namespace
}  // namespace glyph
