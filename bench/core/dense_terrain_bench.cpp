// Whole frames of a rolling terrain of about a million small triangles, made
// here at run time (never stored): the load where each triangle covers a
// pixel or less and the per-triangle work before the first span decides the
// frame time. The terrain is cut into square tiles so the culling by mesh
// and the 65536-vertex lists both see ordinary meshes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/matrix4.h"
#include "raster/frame_renderer.h"
#include "raster/raster_target.h"
#include "raster/triangle_screen.h"
#include "raster/triangle_tap.h"
#include "scene/camera.h"
#include "scene/frame_view.h"
#include "scene/scene.h"
#include "simd/lanes.h"

namespace glyph {
namespace {

constexpr int32_t kQuadsPerSide = 724;  // 2 x 724^2 = 1,048,352 triangles
constexpr int32_t kQuadsPerTile = 64;
// A frame of the embedded timeline without a flash or a change of distances.
constexpr int32_t kFrameNumber = 100;

float heightAt(int32_t x, int32_t z) {
    const double fx = x, fz = z;
    return static_cast<float>(6.0 * std::sin(fx * 0.031) * std::cos(fz * 0.027) +
                              1.5 * std::sin(fx * 0.11 + 0.3) * std::sin(fz * 0.09));
}

void addTile(Scene& scene, int32_t x0, int32_t z0) {
    const int32_t quadsX = std::min(kQuadsPerTile, kQuadsPerSide - x0);
    const int32_t quadsZ = std::min(kQuadsPerTile, kQuadsPerSide - z0);
    Mesh& mesh = *scene.newMesh();
    mesh.setName("terrain");
    mesh.color = 0x00508C3Cu;
    const int32_t side = quadsX + 1;
    mesh.allocateVertices(side * (quadsZ + 1));
    for (int32_t j = 0; j <= quadsZ; ++j)
        for (int32_t i = 0; i <= quadsX; ++i)
            mesh.setVertex(j * side + i, static_cast<float>(x0 + i), heightAt(x0 + i, z0 + j),
                           static_cast<float>(z0 + j));
    mesh.allocateFaces(2 * quadsX * quadsZ);
    int32_t face = 0;
    for (int32_t j = 0; j < quadsZ; ++j) {
        for (int32_t i = 0; i < quadsX; ++i) {
            const int32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
            mesh.setFace(face++, a, c, b);
            mesh.setFace(face++, b, c, d);
        }
    }
    mesh.finalize();
}

const Scene& terrain() {
    static const std::unique_ptr<Scene> scene = [] {
        auto s = std::make_unique<Scene>();
        for (int32_t z = 0; z < kQuadsPerSide; z += kQuadsPerTile)
            for (int32_t x = 0; x < kQuadsPerSide; x += kQuadsPerTile) addTile(*s, x, z);
        return s;
    }();
    return *scene;
}

// From the middle of one edge, high up, looking across the terrain and down.
FrameView terrainView(float pitch) {
    const float c = std::cos(pitch), s = std::sin(pitch);
    FrameView view;
    // Columns: the camera's right, up and back in the world, then the eye.
    view.view = Matrix4(-1, 0, 0, kQuadsPerSide / 2.0f,  //
                        0, c, s, 70,                     //
                        0, s, -c, -30,                   //
                        0, 0, 0, 1);
    view.nearPlane = 0.5f;
    view.farPlane = 1500.0f;
    view.projection = perspective(0.6f, 1.0f, view.nearPlane, view.farPlane);
    view.worldToClip = multiply(view.projection, view.view.inverse());
    view.eye = eyePositionOf(view.view);
    return view;
}

// Counts the queued triangles, for the report beside the time (with a tap
// attached no mesh is skipped after its projection, so every one counts).
class QueuedCount : public TriangleTap {
public:
    void queued(const RasterTarget& target, bool) override { count += target.triangleCount; }
    int64_t count = 0;
};

// One timed frame; out of line so that a profiler can count it alone
// (valgrind --toggle-collect=*terrainFrame*).
[[gnu::noinline]] void terrainFrame(RasterTarget& target, const Scene& scene, const FrameView& view) {
    target.clear();
    renderFrame(target, scene, kFrameNumber, view);
}

void BM_DenseTerrainFrame(benchmark::State& state) {
    const Scene& scene = terrain();
    const FrameView view = terrainView(static_cast<float>(state.range(0)) * 0.01f);
    RasterTarget target;
    target.allocate(4);
    for (auto _ : state) {
        terrainFrame(target, scene, view);
        benchmark::DoNotOptimize(target.frame);
        benchmark::ClobberMemory();
    }
    // The pixels drawn and a digest of both buffers (FNV-1a, 32 bits, exact
    // in a counter): a faster build must show the same two figures.
    int64_t covered = 0;
    uint32_t digest = 2166136261u;
    for (int32_t i = 0; i < target.width * target.height; ++i) {
        covered += target.colorBuffer()[i] != 0x000000FFu;
        for (const uint32_t word : {target.colorBuffer()[i], target.depthBuffer()[i]}) {
            for (int byte = 0; byte < 4; ++byte) digest = (digest ^ ((word >> (8 * byte)) & 0xFFu)) * 16777619u;
        }
    }
    state.counters["covered"] = static_cast<double>(covered);
    state.counters["digest"] = static_cast<double>(digest);
    QueuedCount tap;
    triangleTap = &tap;
    target.clear();
    renderFrame(target, scene, kFrameNumber, view);
    triangleTap = nullptr;
    state.counters["drawn"] = static_cast<double>(tap.count);
}
// The pitch in hundredths of a radian: a shallow view sees near triangles of
// a few pixels and far ones of a fraction of one; a steep one mostly the latter.
BENCHMARK(BM_DenseTerrainFrame)->Arg(35)->Arg(90)->Unit(benchmark::kMillisecond);

// The screen of one full queue alone at each vector width (0 scalar, 1 SSE2,
// 2 AVX2): a rippled grid of 65536 vertices, a third of a pixel apart across
// and about two thirds down, and its faces in the order a mesh lists them,
// most under a row, some over one.
void BM_ScreenQueue(benchmark::State& state) {
    const auto lanes = static_cast<simd::Lanes>(state.range(0));
    if (!simd::lanesAvailable(lanes)) {
        state.SkipWithError("width not available");
        return;
    }
    constexpr int32_t kSide = 256;
    std::vector<ProjectedVertex> vertices;
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
            vertices.push_back({static_cast<float>(i) / 3.0f,
                                static_cast<float>(j) * 0.6f + 0.8f * std::sin(static_cast<float>(i)) + 20.0f, 0.5f,
                                1.0f});
    std::vector<TriangleRecord> queue;
    for (int32_t j = 0; j + 1 < kSide && queue.size() < 65536; ++j) {
        for (int32_t i = 0; i + 1 < kSide; ++i) {
            const int32_t a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
            queue.push_back({a, c, b, 0});
            queue.push_back({b, c, d, 0});
        }
    }
    const simd::Lanes saved = simd::activeLanes();
    simd::chooseLanes(lanes);
    std::vector<int32_t> kept(queue.size());
    int32_t keptCount = 0;
    for (auto _ : state) {
        keptCount = detail::screenQueue(vertices.data(), queue.data(), 0, static_cast<int32_t>(queue.size()), 400.0f,
                                        kept.data());
        benchmark::DoNotOptimize(kept.data());
        benchmark::ClobberMemory();
    }
    simd::chooseLanes(saved);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(queue.size()));
    state.counters["kept"] = keptCount;
}
BENCHMARK(BM_ScreenQueue)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glyph
