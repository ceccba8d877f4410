// The frame renderer: clipping schedule, culling, the glow pass and its
// order, flashes, and frames that depend on their number alone.
#include <gtest/gtest.h>

#include <vector>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "pipeline_fixture.h"
#include "raster/frame_renderer.h"
#include "scene/frame_view.h"
#include "scene/scene_parser.h"
#include "scene/timeline.h"

namespace glyph {
namespace {

using testing::addMesh;
using testing::makeTarget;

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
        const ClippingDistances d = clippingDistancesOf(Timeline::embedded(), c.frame, 50.0f, 2550.0f);  // the lens
        EXPECT_EQ(d.nearPlane, c.nearPlane);
        EXPECT_EQ(d.farPlane, c.farPlane);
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
    for (const Case& c : cases) EXPECT_EQ(flashValue(Timeline::embedded(), c.frame), c.value) << c.frame;
}

// A camera at the origin looking down -z, and a triangle facing it that
// covers the centre of the buffer.
class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void reset() {
        r = makeTarget();
        scene = std::make_unique<Scene>();
        scene->camera.fovScale = 0.5f;
        scene->camera.nearPlane = 1.0f;
        scene->camera.farPlane = 100.0f;
    }
    Mesh* addFacingTriangle(PackedColor color, float z = -10.0f, Vec4 center = Vec4(0, 0, -10, 0),
                            float radius = 8.0f, int extraVertices = 0) {
        std::vector<Vec3> v = {{-5, -5, z}, {5, -5, z}, {0, 5, z}};
        for (int i = 0; i < extraVertices; ++i) v.push_back({0, 0, z});
        return addMesh(*scene, v, {{0, 1, 2}}, color, center, radius);
    }
    PackedColor centrePixel() const { return r->colorBuffer()[200 * r->width + 160]; }
    void render(int32_t frame) {
        r->clear();
        renderFrame(*r, *scene, frame);
    }
    std::unique_ptr<RasterTarget> r;
    std::unique_ptr<Scene> scene;
};

TEST_F(FrameRendererTest, ProjectionFollowsTheSchedule) {
    scene->camera.nearPlane = 50.0f;
    const FrameView view = viewOfFrame(*scene, 2511);
    EXPECT_EQ(view.nearPlane, 50.0f);
    EXPECT_EQ(view.farPlane, 4500.0f);
    EXPECT_FLOAT_EQ(view.projection.m[2][2], -(4500.0f + 50.0f) / (4500.0f - 50.0f));
    EXPECT_EQ(view.projection.m[3][2], -1.0f);
    // The scene's lens is what the script said, whatever frame was viewed.
    EXPECT_EQ(scene->camera.farPlane, 100.0f);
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
        reset();
        addFacingTriangle(c.material);
        render(0);
        EXPECT_EQ(centrePixel(), c.centre);
    }
}

TEST_F(FrameRendererTest, GlowIsDrawnAfterOrdinaryMeshesAndOnlyInFrontOfThem) {
    addFacingTriangle(0xADF5F5F5, -20.0f, Vec4(0, 0, -20, 0));  // behind
    addFacingTriangle(0x00FF0000, -10.0f);                       // in front, drawn first
    render(0);
    EXPECT_EQ(centrePixel(), 0x00FF0000u);
}

// The script's last mesh is drawn first and its first mesh last: the order
// every picture was made in. Each mesh here has its own vertex count, and
// the target keeps the count of the mesh transformed last.
TEST_F(FrameRendererTest, OrdinaryMeshesAreDrawnFromTheLastToTheFirst) {
    for (int extra : {4, 0, 2}) addFacingTriangle(0x00FF0000, -10.0f, Vec4(0, 0, -10, 0), 8.0f, extra);
    render(0);
    EXPECT_EQ(r->vertexCount, 3 + 4);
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
        reset();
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
        reset();
        for (int i = 2; i >= 0; --i)  // the last mesh added is drawn first: add the last drawn first
            addFacingTriangle(0xADF5F5F5, -10.0f, Vec4(0, 0, -c.distances[i], 0), 1.0f, i);
        render(0);
        EXPECT_EQ(r->vertexCount, 3 + c.lastDrawn);
    }
}

TEST_F(FrameRendererTest, FlashMarksEveryPixelAfterDrawing) {
    addFacingTriangle(0xADF5F5F5);
    render(430);  // glow adds 1, the flash ORs 2
    EXPECT_EQ(centrePixel() >> 24, 3u);
    EXPECT_EQ(r->colorBuffer()[0] >> 24, 2u);
    EXPECT_EQ(r->frame[0] >> 24, 2u);
    render(600);
    EXPECT_EQ(r->colorBuffer()[0], kClearColor);
}

TEST_F(FrameRendererTest, EmptySceneStillFlashesAndDownsamples) {
    render(500);
    for (PackedColor p : r->frame) ASSERT_EQ(p, 0xFF0000FFu);
}

// A frame depends on the scene and its number alone: the embedded flight's
// frames rendered out of order, each after a later one, match the same frames
// rendered in the player's increasing order, across every change of the
// clipping distances and past the end of the camera path.
TEST(FrameFromItsNumber, OrderOfRenderingDoesNotMatter) {
    Scene scene;
    ASSERT_EQ(parseScene(embeddedScene, embeddedSceneSize, "embedded", scene), std::nullopt);
    const int32_t frames[] = {0, 1, 400, 512, 2600, 4100, 6100, 6950};
    auto render = [&scene](RasterTarget& target, int32_t frame) {
        renderFlightFrame(target, scene, frame, spinAngleOf(frame));
        return std::vector<PackedColor>(target.frame, target.frame + kFramePixels);
    };
    auto inOrder = makeTarget();
    std::vector<std::vector<PackedColor>> expected;
    for (const int32_t frame : frames) expected.push_back(render(*inOrder, frame));
    auto backwards = makeTarget();
    for (int i = static_cast<int>(std::size(frames)) - 1; i >= 0; --i) {
        render(*backwards, 7199);
        EXPECT_EQ(render(*backwards, frames[i]), expected[static_cast<size_t>(i)]) << "frame " << frames[i];
    }
}

// A scene whose timeline switches the overlay off shows the scene alone:
// the frame equals one drawn without the overlay step, and differs from the
// same frame with it (the triangles cover the upper-left corner).
TEST(FlightFrame, OverlayFollowsTheScene) {
    Scene scene;
    ASSERT_EQ(parseScene(embeddedScene, embeddedSceneSize, "embedded", scene), std::nullopt);
    ASSERT_TRUE(scene.timeline.showOverlay);
    auto render = [&scene](bool overlay) {
        scene.timeline.showOverlay = overlay;
        auto target = makeTarget();
        renderFlightFrame(*target, scene, 1000, spinAngleOf(1000));
        return std::vector<PackedColor>(target->frame, target->frame + kFramePixels);
    };
    auto bare = makeTarget();
    renderFrame(*bare, scene, 1000);
    const std::vector<PackedColor> sceneAlone(bare->frame, bare->frame + kFramePixels);
    EXPECT_EQ(render(false), sceneAlone);
    EXPECT_NE(render(true), sceneAlone);
}

}  // namespace
}  // namespace glyph
