// A mesh whose box lies wholly outside the frame's view is left out before
// its vertices are transformed. The box check may only leave out meshes that
// the rules after projection would skip anyway (or whose faces would all be
// dropped from the queue), so no picture changes: checked mesh by mesh on
// meshes grazing every edge of the view and the camera plane, and picture by
// picture on the embedded flight, the golden scene and a hostile scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assets/embedded_scene.h"
#include "hostile_geometry.h"
#include "pipeline_fixture.h"
#include "raster/frame_renderer.h"
#include "raster/geometry_pipeline.h"
#include "raster/mesh_box_check.h"
#include "raster/triangle_tap.h"
#include "scene/frame_view.h"
#include "scene/scene_file.h"
#include "scene/scene_parser.h"

namespace glyph {
namespace {

using testing::addMesh;
using testing::makeTarget;

// Turns both mesh skips off for as long as it lives.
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
std::unique_ptr<Scene> openScene(float near = 1.0f, float far = 100.0f, float fov = 0.5f) {
    auto scene = std::make_unique<Scene>();
    scene->camera.fovScale = fov;
    scene->camera.nearPlane = near;
    scene->camera.farPlane = far;
    scene->timeline.frameLimit = 1;
    return scene;
}

TEST(MeshBox, MeshesWhollyOutsideTheViewAreLeftOut) {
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
        {"between the camera and the near distance", {{-5, -5, -0.5f}, {5, -5, -0.5f}, {0, 5, -0.9f}}, false},
        {"across the camera plane", {{-5, -5, 10}, {5, -5, -10}, {0, 5, -10}}, true},
        {"beside, but across the camera plane", {{300, -5, 10}, {400, -5, -10}, {350, 5, -10}}, true},
    };
    for (const Case& c : cases) {
        auto scene = openScene();
        const Mesh* mesh = addMesh(*scene, c.corners, {{0, 1, 2}}, 0x00FF0000u);
        auto target = makeTarget();
        const FrameView view = viewOfFrame(*scene, 0);
        EXPECT_EQ(meshBoxMayDraw(*target, view, *mesh), c.mayDraw) << c.where;
        ObserverAttached observer;
        EXPECT_TRUE(meshBoxMayDraw(*target, view, *mesh)) << c.where << ", observed";
    }
}

TEST(MeshBox, MeshesWithoutABoxAreNeverLeftOut) {
    auto scene = openScene();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Vec3>> cornerSets = {
        {{-400, -5, -10}, {-300, nan, -10}, {-350, 5, -10}},
        {{-400, -5, -10}, {-inf, -5, -10}, {-350, 5, -10}},
        {{-4e37f, -5, -10}, {-3e37f, -5, -10}, {-3.5e37f, 5, -10}},
    };
    auto target = makeTarget();
    for (const auto& corners : cornerSets) {
        const Mesh* mesh = addMesh(*scene, corners, {{0, 1, 2}}, 0x00FF0000u);
        EXPECT_TRUE(meshBoxMayDraw(*target, viewOfFrame(*scene, 0), *mesh));
    }
    Mesh empty;
    empty.computeBox();
    EXPECT_FALSE(empty.boxValid);
}

// Meshes of every size whose boxes graze the picture's edges, the near
// distance and the camera plane, seen through lenses from narrow to wide:
// wherever the box check leaves a mesh out, the projected mesh is skipped
// too or queues no face.
TEST(MeshBox, LeavesOutOnlyWhatTheProjectedRulesWouldSkip) {
    std::mt19937 rng(2718);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int leftOut = 0;
    int meshes = 0;
    for (int lens = 0; lens < 24; ++lens) {
        const float near = static_cast<float>(uniform(0.01, 50.0));
        auto scene = openScene(near, near * static_cast<float>(uniform(1.01, 1000.0)),
                               static_cast<float>(uniform(0.05, 4.0)));
        const FrameView view = viewOfFrame(*scene, 0);
        const double perDepthX = 1.0 / view.projection.m[0][0];
        const double perDepthY = 1.0 / view.projection.m[1][1];
        auto target = makeTarget();
        for (int m = 0; m < 400; ++m) {
            // A depth near the near distance, the camera plane or anywhere in
            // range; a place just inside or outside an edge at that depth.
            const int kind = m % 4;
            const double depth = kind == 0   ? near * uniform(0.9, 1.1)
                                 : kind == 1 ? uniform(-1.0, 1.0) * near
                                             : uniform(near, view.farPlane * 1.2);
            const double edgeX = (m % 3 == 0 ? -1.0 : 1.0) * uniform(0.9, 1.1) * depth * perDepthX;
            const double edgeY = (m % 5 < 2 ? -1.0 : 1.0) * uniform(0.0, 1.1) * depth * perDepthY;
            const double reach = std::pow(10.0, uniform(-4.0, 0.0)) * std::max(std::fabs(depth), 0.01 * near);
            std::vector<Vec3> corners;
            for (int k = 0; k < 3; ++k)
                corners.push_back({static_cast<float>(edgeX + uniform(-reach, reach)),
                                   static_cast<float>(edgeY + uniform(-reach, reach)),
                                   static_cast<float>(-depth + uniform(-reach, reach))});
            const Mesh* mesh = addMesh(*scene, corners, {{0, 1, 2}, {0, 2, 1}}, 0x00FF0000u);
            meshes += 1;
            if (meshBoxMayDraw(*target, view, *mesh)) continue;
            leftOut += 1;
            transformMesh(*target, view, *mesh);
            if (!projectedMeshMayDraw(*target)) continue;
            queueTriangles(*target, *mesh);
            ASSERT_EQ(target->triangleCount, 0) << "lens " << lens << ", mesh " << m;
        }
    }
    // The check must have something to answer for.
    EXPECT_GT(leftOut, meshes / 4);
}

std::vector<PackedColor> colours(const RasterTarget& target) {
    return std::vector<PackedColor>(target.colorBuffer(), target.colorBuffer() + target.width * target.height);
}

void expectSamePictures(const Scene& scene, const std::vector<int32_t>& frames, const std::string& name) {
    auto checked = makeTarget();
    auto observed = makeTarget();
    for (const int32_t frame : frames) {
        checked->clear();
        observed->clear();
        renderFrame(*checked, scene, frame);
        {
            ObserverAttached observer;
            renderFrame(*observed, scene, frame);
        }
        ASSERT_EQ(colours(*checked), colours(*observed)) << name << " frame " << frame;
        ASSERT_EQ(std::memcmp(checked->depthBuffer(), observed->depthBuffer(),
                              static_cast<size_t>(checked->width) * checked->height * 4),
                  0)
            << name << " frame " << frame;
    }
}

TEST(MeshBox, PicturesOfTheFlightAndTestScenesAreUnchanged) {
    {
        Scene scene;
        ASSERT_EQ(parseScene(embeddedScene, embeddedSceneSize, "embedded", scene), std::nullopt);
        std::vector<int32_t> frames;
        for (int32_t f = 0; f < 7200; f += 97) frames.push_back(f);
        frames.push_back(6901);
        expectSamePictures(scene, frames, "embedded flight");
    }
    for (const char* name : {"/tests/scenes/small_scene.txt", "/tests/scenes/golden_scene.txt"}) {
        Scene scene;
        ASSERT_EQ(loadSceneFile(std::string(GLYPH_SOURCE_DIR) + name, scene), std::nullopt);
        expectSamePictures(scene, {0, 5, 366, 430, 2600, 7000}, name);
    }
}

// Meshes of hostile coordinates (huge, infinite, NaN, at the camera plane)
// around the camera.
TEST(MeshBox, PicturesOfAHostileSceneAreUnchanged) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        testing::Hostile hostile(seed, 100, 100);
        auto scene = openScene(0.5f, 1000.0f, 1.0f);
        for (int m = 0; m < 60; ++m) {
            std::vector<Vec3> corners;
            std::vector<Face> faces;
            for (int t = 0; t < 6; ++t) {
                Vec3 v[3];
                hostile.triangle(v);
                const int32_t first = static_cast<int32_t>(corners.size());
                for (Vec3& p : v) corners.push_back({p.x, p.y, -p.z * 200.0f});
                faces.push_back(t % 2 == 0 ? Face{first, first + 1, first + 2} : Face{first, first + 2, first + 1});
            }
            addMesh(*scene, corners, faces, (m % 9 == 4 ? 0x01000000u : 0u) | (0x00203040u * static_cast<uint32_t>(m + 1)));
        }
        expectSamePictures(*scene, {0}, "hostile scene " + std::to_string(seed));
    }
}

}  // namespace
}  // namespace glyph
