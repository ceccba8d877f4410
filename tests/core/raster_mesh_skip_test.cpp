// A projected mesh whose faces cannot draw is skipped before its faces are
// queued. Which meshes are skipped, by where they lie; and that skipping
// never changes a picture: scenes of meshes scattered all around the camera
// (beside, above, below, behind, across the camera plane, far and near) render
// the same buffers with skipping as with it turned off. An attached triangle
// observer turns it off, since it is owed every queued list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "pipeline_fixture.h"
#include "raster/frame_renderer.h"
#include "raster/geometry_pipeline.h"
#include "raster/triangle_tap.h"
#include "scene/frame_view.h"

namespace glyph {
namespace {

using testing::addMesh;
using testing::makeTarget;

// Turns skipping off for as long as it lives.
class ObserverAttached : public TriangleTap {
public:
    ObserverAttached() : saved_(triangleTap) { triangleTap = this; }
    ~ObserverAttached() override { triangleTap = saved_; }
    ObserverAttached(const ObserverAttached&) = delete;
    ObserverAttached& operator=(const ObserverAttached&) = delete;
    void queued(const RasterTarget&, bool) override {}

private:
    TriangleTap* saved_;
};

// A camera at the origin looking down -z.
std::unique_ptr<Scene> openScene() {
    auto scene = std::make_unique<Scene>();
    scene->camera.fovScale = 0.5f;
    scene->camera.nearPlane = 1.0f;
    scene->camera.farPlane = 100.0f;
    return scene;
}

TEST(MeshSkip, MeshesThatCannotDrawAreSkipped) {
    struct Case {
        const char* where;
        std::vector<Vec3> corners;
        bool mayDraw;
    };
    const Case cases[] = {
        {"in the middle", {{-5, -5, -10}, {5, -5, -10}, {0, 5, -10}}, true},
        {"across the left edge", {{-400, -5, -10}, {5, -5, -10}, {0, 5, -10}}, true},
        {"wholly left", {{-400, -5, -10}, {-300, -5, -10}, {-350, 5, -10}}, false},
        {"wholly right", {{300, -5, -10}, {400, -5, -10}, {350, 5, -10}}, false},
        {"wholly above", {{-5, 300, -10}, {5, 300, -10}, {0, 400, -10}}, false},
        {"wholly below", {{-5, -400, -10}, {5, -400, -10}, {0, -300, -10}}, false},
        {"behind the camera", {{-5, -5, 10}, {5, -5, 10}, {0, 5, 10}}, false},
        {"across the camera plane", {{-5, -5, 10}, {5, -5, -10}, {0, 5, -10}}, true},
    };
    for (const Case& c : cases) {
        auto scene = openScene();
        const Mesh* mesh = addMesh(*scene, c.corners, {{0, 1, 2}}, 0x00FF0000u);
        auto target = makeTarget();
        transformMesh(*target, viewOfFrame(*scene, 0), *mesh);
        EXPECT_EQ(projectedMeshMayDraw(*target), c.mayDraw) << c.where;
        ObserverAttached observer;
        EXPECT_TRUE(projectedMeshMayDraw(*target)) << c.where << ", observed";
    }
}

TEST(MeshSkip, SkippingNeverChangesThePicture) {
    std::mt19937 rng(4711);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int sceneNumber = 0; sceneNumber < 12; ++sceneNumber) {
        auto scene = openScene();
        // Where the picture's edges lie at a depth, from the projection.
        const FrameView view = viewOfFrame(*scene, 0);
        const float perDepthX = 1.0f / view.projection.m[0][0];
        const float perDepthY = 1.0f / view.projection.m[1][1];
        for (int m = 0; m < 80; ++m) {
            // Centres mostly near or across the picture's edges, some behind
            // the camera; sizes from a few pixels to more than the picture.
            const float depth = m % 8 == 0 ? uniform(-20.0f, 5.0f) : uniform(2.0f, 95.0f);
            const Vec3 centre{uniform(-1.4f, 1.4f) * depth * perDepthX, uniform(-1.4f, 1.4f) * depth * perDepthY,
                              -depth};
            const float reach = std::fabs(depth) * (m % 10 == 0 ? 2.0f : uniform(0.01f, 0.3f)) + 0.01f;
            std::vector<Vec3> corners;
            std::vector<Face> faces;
            for (int t = 0; t < 4; ++t) {
                const int32_t first = static_cast<int32_t>(corners.size());
                for (int k = 0; k < 3; ++k)
                    corners.push_back({centre.x + uniform(-reach, reach), centre.y + uniform(-reach, reach),
                                       centre.z + uniform(-reach, reach)});
                // Either winding, so some faces face the camera wherever they are.
                faces.push_back(t % 2 == 0 ? Face{first, first + 1, first + 2} : Face{first, first + 2, first + 1});
            }
            const PackedColor color = (m % 7 == 3 ? 0x01000000u : 0u) | (0x00102030u * static_cast<uint32_t>(m + 1));
            addMesh(*scene, corners, faces, color, Vec4(centre.x, centre.y, centre.z, 0), 1e6f);
        }
        auto skipping = makeTarget();
        auto observed = makeTarget();
        renderFrame(*skipping, *scene, 0);
        {
            ObserverAttached observer;
            renderFrame(*observed, *scene, 0);
        }
        const size_t pixels = static_cast<size_t>(skipping->width) * skipping->height;
        ASSERT_EQ(std::memcmp(skipping->colorBuffer(), observed->colorBuffer(), pixels * 4), 0) << "scene " << sceneNumber;
        ASSERT_EQ(std::memcmp(skipping->depthBuffer(), observed->depthBuffer(), pixels * 4), 0) << "scene " << sceneNumber;
    }
}

}  // namespace
}  // namespace glyph
