// Frames drawn with the work spread over 2, 3 and 4 threads against the same
// frames on one thread: the colour and depth buffers and the 80 x 100 frame
// must match word for word. The workers' limits are lowered to nothing, so
// every mesh, however small, is transformed in pieces and drawn in bands.
// Part of the runs start each part after a random pause, so the parts finish
// in ever other orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "raster/geometry_pipeline.h"
#include "raster/raster_target.h"
#include "raster/render_workers.h"
#include "raster/spread_pipeline.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/scene_parser.h"
#include "simd/lanes.h"
#include "tests/core/hostile_geometry.h"
#include "tests/core/pipeline_fixture.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

constexpr int32_t kThreadCounts[] = {2, 3, 4};

// A pause of 0 to 200 microseconds, different from part to part and from
// task to task.
std::atomic<uint32_t> pauseSeed{12345};
void randomPause(int32_t part) {
    const uint32_t draw = pauseSeed.fetch_add(0x9E3779B9u, std::memory_order_relaxed) * 2654435761u;
    std::this_thread::sleep_for(std::chrono::microseconds((draw >> 8) % 200 + static_cast<uint32_t>(part)));
}

std::unique_ptr<RenderWorkers> everyMeshSpread(int32_t threads, bool shuffled) {
    auto workers = std::make_unique<RenderWorkers>(threads);
    workers->limits = SpreadLimits{0, 0};
    if (shuffled) workers->beforePart = randomPause;
    return workers;
}

struct Buffers {
    std::vector<uint32_t> colors;
    std::vector<uint32_t> depths;
    std::vector<uint32_t> frame;
};

Buffers buffersOf(const RasterTarget& target) {
    const size_t count = static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
    return Buffers{std::vector<uint32_t>(target.colorBuffer(), target.colorBuffer() + count),
                   std::vector<uint32_t>(target.depthBuffer(), target.depthBuffer() + count),
                   std::vector<uint32_t>(target.frame, target.frame + kFramePixels)};
}

// Where two buffers first differ, for the failure message; -1 when equal.
int64_t firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    const auto where = std::mismatch(a.begin(), a.end(), b.begin());
    return where.first == a.end() ? -1 : where.first - a.begin();
}

void expectSameBuffers(const Buffers& expected, const Buffers& actual, const std::string& what) {
    EXPECT_EQ(firstDifference(expected.colors, actual.colors), -1) << what << ": colour word";
    EXPECT_EQ(firstDifference(expected.depths, actual.depths), -1) << what << ": depth word";
    EXPECT_EQ(firstDifference(expected.frame, actual.frame), -1) << what << ": frame pixel";
}

Buffers renderOnce(RasterTarget& target, const Scene& scene, int32_t frame) {
    target.clear();
    renderFlightFrame(target, scene, frame, spinAngleOf(frame));
    return buffersOf(target);
}

// Every listed frame of the scene, on one thread and then spread.
void expectSameFlight(const Scene& scene, const std::vector<int32_t>& frames, const std::string& name) {
    auto target = testing::makeTarget();
    SCOPED_TRACE(simd::lanesName(simd::activeLanes()));
    std::vector<Buffers> single;
    for (const int32_t frame : frames) single.push_back(renderOnce(*target, scene, frame));
    for (const int32_t threads : kThreadCounts) {
        for (const bool shuffled : {false, true}) {
            const auto workers = everyMeshSpread(threads, shuffled);
            target->workers = workers.get();
            for (size_t i = 0; i < frames.size(); ++i) {
                expectSameBuffers(single[i], renderOnce(*target, scene, frames[i]),
                                  name + " frame " + std::to_string(frames[i]) + ", " + std::to_string(threads) +
                                      " threads" + (shuffled ? ", random order" : ""));
            }
            target->workers = nullptr;
        }
    }
}

Scene sceneFromFile(const std::string& relative) {
    std::vector<uint8_t> script;
    Scene scene;
    const std::string path = std::string(GLYPH_SOURCE_DIR) + "/" + relative;
    if (const auto refusal = readSceneFile(path, script)) ADD_FAILURE() << *refusal;
    if (const auto refusal = parseScene(script.data(), script.size(), relative.c_str(), scene)) ADD_FAILURE() << *refusal;
    return scene;
}

class SpreadPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!workerThreadsAvailable()) GTEST_SKIP() << "this build renders on one thread";
    }
};

TEST_F(SpreadPictures, EmbeddedFlightSampledFrames) {
    Scene scene;
    ASSERT_FALSE(parseScene(embeddedScene, embeddedSceneSize, "embedded scene", scene).has_value());
    // The flashes, the glow meshes, every clipping row and the fixed camera.
    expectSameFlight(scene, {0, 366, 430, 520, 1000, 1500, 2600, 3327, 4100, 5200, 6100, 6850, 7000, 7200},
                     "embedded flight");
}

TEST_F(SpreadPictures, TestScenes) {
    // The scalar walk too: its plain stores are what ThreadSanitizer sees of
    // the pixels (it does not see inside the vector kernels).
    testing::LanesChoice lanes;
    for (const simd::Lanes width : testing::availableLanes()) {
        lanes.use(width);
        for (const char* name : {"tests/scenes/golden_scene.txt", "tests/scenes/small_scene.txt"}) {
            const Scene scene = sceneFromFile(name);
            expectSameFlight(scene, {0, 5, 366, 430, 2600, 7000}, name);
        }
    }
}

// A queue of hostile corners (huge, infinite, NaN, level, degenerate) drawn
// straight into the buffers, opaque and as glow, over a picture that already
// has depths in it: the bands must clip every such triangle to exactly the
// rows the whole draw gives it.
TEST_F(SpreadPictures, HostileQueues) {
    testing::LanesChoice lanes;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const std::vector<simd::Lanes> widths = testing::availableLanes();
        lanes.use(widths[seed % widths.size()]);
        auto target = testing::makeTarget();
        testing::Hostile hostile(seed, target->width, target->height);
        const int32_t vertexCount = 600;
        for (int32_t i = 0; i < vertexCount; ++i) {
            Vec3 v = hostile.vertex();
            // A third stay ordinary, so the depth test has something to keep.
            if (i % 3 == 0) v = Vec3{v.x, v.y, static_cast<float>(hostile.pick(1000)) / 1000.0f};
            target->vertices[i] = ProjectedVertex{v.x, v.y, v.z, 1.0f};
        }
        target->vertexCount = vertexCount;
        target->triangleCount = 900;
        for (int32_t i = 0; i < target->triangleCount; ++i) {
            target->triangles[i] = TriangleRecord{hostile.pick(vertexCount), hostile.pick(vertexCount),
                                                  hostile.pick(vertexCount),
                                                  static_cast<PackedColor>(hostile.integer()) & 0x00FFFFFFu};
        }
        auto drawBoth = [&](RasterTarget& t) {
            t.clear();
            drawTrianglesSpread(t);
            drawGlowTrianglesSpread(t);
            return buffersOf(t);
        };
        const Buffers single = drawBoth(*target);
        for (const int32_t threads : kThreadCounts) {
            for (const bool shuffled : {false, true}) {
                const auto workers = everyMeshSpread(threads, shuffled);
                target->workers = workers.get();
                expectSameBuffers(single, drawBoth(*target),
                                  "seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads");
                target->workers = nullptr;
            }
        }
    }
}

// Bands of any height, down to none, cover every row once.
TEST(RowBands, EveryRowOnceInOrder) {
    for (const int32_t height : {0, 1, 3, 100, 400}) {
        for (const int32_t parts : {1, 2, 3, 4, 7, 64}) {
            int32_t next = 0;
            for (int32_t part = 0; part < parts; ++part) {
                const RowRange band = bandOf(height, part, parts);
                EXPECT_EQ(band.first, next) << height << " rows, part " << part << " of " << parts;
                EXPECT_LE(band.first, band.end);
                next = band.end;
            }
            EXPECT_EQ(next, height) << height << " rows in " << parts;
        }
    }
}

// Whatever times the bands report (none, one band's alone, wildly uneven),
// the edges the draw moves to still cover every row once, in order.
TEST(RowBands, RebalancedEdgesStayInOrderAndCoverTheBuffer) {
    const std::vector<std::vector<int64_t>> times = {
        {0, 0}, {1, 0}, {0, 1}, {5, 5}, {1000000, 1}, {-3, 7}, {1, 1, 1000000, 1}, {0, 0, 0, 9}, {9, 0, 0, 0},
    };
    for (const std::vector<int64_t>& spent : times) {
        const auto parts = static_cast<int32_t>(spent.size());
        int32_t edges[kMaxThreads + 1];
        for (int32_t k = 0; k <= parts; ++k) edges[k] = bandOf(400, k, parts).first;
        edges[parts] = 400;
        for (int32_t round = 0; round < 20; ++round) {
            rebalanceBands(edges, spent.data(), parts);
            EXPECT_EQ(edges[0], 0);
            EXPECT_EQ(edges[parts], 400);
            for (int32_t k = 0; k < parts; ++k) EXPECT_LE(edges[k], edges[k + 1]) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace glyph
