// The frame renderer: clipping schedule, culling, the glow pass and its
// order, flashes and the music's start.
#include <gtest/gtest.h>

#include "raster/timeline.h"
#include "renderer_fixture.h"

namespace glyph {
namespace {

using testing::addMesh;
using testing::makeRenderer;

TEST(ClippingSchedule, DistancesByFrameNumber) {
    struct Case {
        int32_t frame;
        float nearPlane, farPlane;
    } cases[] = {
        {0, 50, 2550},    {1, 50, 500},     {510, 50, 500},    {511, 50, 2500},   {2510, 50, 2500},
        {2511, 50, 4500}, {4010, 50, 4500}, {4011, 15, 6500},  {6010, 15, 6500},  {6011, 15, 9500},
        {6900, 15, 9500}, {6901, 25, 500},  {7200, 25, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        float nearPlane = 50.0f, farPlane = 2550.0f;  // the lens
        applyClippingSchedule(c.frame, nearPlane, farPlane);
        EXPECT_EQ(nearPlane, c.nearPlane);
        EXPECT_EQ(farPlane, c.farPlane);
    }
}

TEST(FlashTable, ValuesByFrameNumber) {
    struct Case {
        int32_t frame;
        uint32_t value;
    } cases[] = {
        {365, 0},           {366, 0x01000000},  {409, 0x01000000},  {410, 0x02000000}, {459, 0x02000000},
        {460, 0xFF000000},  {569, 0xFF000000},  {570, 0x01000000},  {599, 0x01000000}, {600, 0},
        {1451, 0},          {1452, 0x01000000}, {1480, 0x02000000}, {1500, 0xFF000000}, {1590, 0x01000000},
        {1649, 0x01000000}, {1650, 0},          {6819, 0},          {6820, 0xFF000000}, {6950, 0x01000000},
        {6999, 0x01000000}, {7000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(flashValue(c.frame), c.value) << c.frame;
}

// A camera at the origin looking down -z, and a triangle facing it that
// covers the centre of the buffer.
class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        r->camera.view.identity();
        r->camera.fovScale = 0.5f;
        r->camera.nearPlane = 1.0f;
        r->camera.farPlane = 100.0f;
    }
    Mesh* addFacingTriangle(PackedColor color, float z = -10.0f, Vec4 center = Vec4(0, 0, -10, 0),
                            float radius = 8.0f, int extraVertices = 0) {
        std::vector<Vec3> v = {{-5, -5, z}, {5, -5, z}, {0, 5, z}};
        for (int i = 0; i < extraVertices; ++i) v.push_back({0, 0, z});
        return addMesh(*r, v, {{0, 1, 2}}, color, center, radius);
    }
    PackedColor centrePixel() const { return r->colorBuffer[200 * r->width + 160]; }
    void render(int32_t frame) {
        r->clear();
        r->renderFrame(frame);
    }
    std::unique_ptr<Renderer> r = makeRenderer();
};

TEST_F(FrameRendererTest, ProjectionFollowsTheSchedule) {
    render(2511);
    EXPECT_EQ(r->camera.nearPlane, 50.0f);
    EXPECT_EQ(r->camera.farPlane, 4500.0f);
    EXPECT_FLOAT_EQ(r->camera.projection.m[2][2], -(4500.0f + 50.0f) / (4500.0f - 50.0f));
    EXPECT_EQ(r->camera.projection.m[3][2], -1.0f);
}

TEST_F(FrameRendererTest, OrdinaryMeshIsDrawnAtOnceGlowMeshRaisesTheFlag) {
    struct Case {
        PackedColor material;
        PackedColor centre;
    } cases[] = {
        {0x00FF0000, 0x00FF0000},
        {0xADF5F5F5, kClearColor + 0x01000000},
        {0x01000000, kClearColor + 0x01000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        r = makeRenderer();
        SetUp();
        addFacingTriangle(c.material);
        render(0);
        EXPECT_EQ(centrePixel(), c.centre);
    }
}

TEST_F(FrameRendererTest, GlowIsDrawnAfterOrdinaryMeshesAndOnlyInFrontOfThem) {
    addFacingTriangle(0xADF5F5F5, -20.0f, Vec4(0, 0, -20, 0));  // behind
    addFacingTriangle(0x00FF0000, -10.0f);                       // in front, later in the list
    render(0);
    EXPECT_EQ(centrePixel(), 0x00FF0000u);
}

TEST_F(FrameRendererTest, CullingByBoundingSphereAgainstTheFarDistance) {
    struct Case {
        float centreX;
        float radius;
        bool drawn;
    } cases[] = {
        {110.0f, 10.0f, false},  // exactly far + radius away
        {109.99f, 10.0f, true},
        {5.0f, 10.0f, true},  // the eye inside the sphere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centreX);
        r = makeRenderer();
        SetUp();
        addFacingTriangle(0x00FF0000, -10.0f, Vec4(c.centreX, 0, 0, 0), c.radius);
        r->vertexCount = -1;
        render(0);
        EXPECT_EQ(r->vertexCount, c.drawn ? 3 : -1);
    }
}

TEST_F(FrameRendererTest, GlowMeshesAreDrawnNearestFirstTiesInListOrder) {
    // The vertex list holds the mesh drawn last, told apart by its size.
    struct Case {
        float distances[3];  // in list order, head first
        int lastDrawn;       // index into distances
    } cases[] = {
        {{30, 10, 20}, 0},
        {{10, 30, 20}, 1},
        {{10, 10, 5}, 1},  // the tie keeps list order: the second 10 is last
        {{20, 20, 20}, 2},
    };
    for (const Case& c : cases) {
        r = makeRenderer();
        SetUp();
        for (int i = 2; i >= 0; --i)  // addMesh prepends: add the tail first
            addFacingTriangle(0xADF5F5F5, -10.0f, Vec4(0, 0, -c.distances[i], 0), 1.0f, i);
        render(0);
        EXPECT_EQ(r->vertexCount, 3 + c.lastDrawn);
    }
}

TEST_F(FrameRendererTest, FlashMarksEveryPixelAfterDrawing) {
    addFacingTriangle(0xADF5F5F5);
    render(430);  // glow adds 1, the flash ORs 2
    EXPECT_EQ(centrePixel() >> 24, 3u);
    EXPECT_EQ(r->colorBuffer[0] >> 24, 2u);
    EXPECT_EQ(r->frame[0] >> 24, 2u);
    render(600);
    EXPECT_EQ(r->colorBuffer[0], kClearColor);
}

TEST_F(FrameRendererTest, EmptySceneStillFlashesAndDownsamples) {
    render(500);
    for (PackedColor p : r->frame) ASSERT_EQ(p, 0xFF0000FFu);
}

TEST_F(FrameRendererTest, MusicStartsFromFrame411OnEveryRenderedFrame) {
    for (int32_t frame = 400; frame <= 420; ++frame) {
        fake::reset();
        render(frame);
        EXPECT_EQ(fake::platform().count("BASS_ChannelIsActive"), frame > 410 ? 1 : 0) << frame;
    }
}

}  // namespace
}  // namespace glyph
