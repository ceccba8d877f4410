// The worker threads at 1, 2 and 4 threads (the benchmark's argument): the
// hand-over of an empty task to every thread and back, which sets how large
// a mesh must be before spreading it pays; the transform of a mesh of the
// largest size a script allows; and the draw of a queue of small triangles
// in bands of rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "raster/raster_target.h"
#include "raster/render_workers.h"
#include "raster/spread_pipeline.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"

namespace glyph {
namespace {

void threadCounts(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(2)->Arg(4)->UseRealTime(); }

void BM_WorkersHandOver(benchmark::State& state) {
    RenderWorkers workers(static_cast<int32_t>(state.range(0)));
    int32_t sink[kMaxThreads] = {};
    auto task = [&](int32_t part) { sink[part] += 1; };
    for (auto _ : state) workers.runParts(task);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_WorkersHandOver)->Apply(threadCounts);

struct Fixture {
    std::unique_ptr<RenderWorkers> workers;
    RasterTarget target;
    explicit Fixture(int32_t threads) : workers(std::make_unique<RenderWorkers>(threads)) {
        target.allocate(4);
        target.clear();
        target.workers = workers.get();
        workers->limits = SpreadLimits{0, 0};
    }
};

void BM_TransformInPieces(benchmark::State& state) {
    Fixture f(static_cast<int32_t>(state.range(0)));
    Mesh mesh;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> around(-50.0f, 50.0f);
    for (int32_t i = 0; i < kMaxProjectedVertices; ++i) {
        mesh.vertices.push_back(Vec3{around(rng), around(rng), around(rng) - 100.0f});
    }
    FrameView view;
    view.worldToClip.m[3][2] = -1.0f;
    view.worldToClip.m[3][3] = 0.0f;
    view.nearPlane = 1.0f;
    view.farPlane = 500.0f;
    for (auto _ : state) {
        transformMeshSpread(f.target, view, mesh);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kMaxProjectedVertices);
}
BENCHMARK(BM_TransformInPieces)->Apply(threadCounts);

// 20,000 triangles of a few pixels each, spread over the whole buffer at
// rising depth, as a dense model's far side gives them; the clear is inside
// the loop (a twentieth of the time).
void BM_DrawInBands(benchmark::State& state) {
    Fixture f(static_cast<int32_t>(state.range(0)));
    constexpr int32_t kTriangles = 20000;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0.0f, 320.0f), y(0.0f, 400.0f), d(-3.0f, 3.0f);
    for (int32_t i = 0; i < kTriangles; ++i) {
        const float cx = x(rng), cy = y(rng), z = static_cast<float>(i) / kTriangles * 0.9f + 0.05f;
        f.target.vertices[3 * i] = ProjectedVertex{cx, cy, z, 1.0f};
        f.target.vertices[3 * i + 1] = ProjectedVertex{cx + d(rng), cy + std::fabs(d(rng)) + 1.0f, z, 1.0f};
        f.target.vertices[3 * i + 2] = ProjectedVertex{cx + d(rng), cy - std::fabs(d(rng)) - 1.0f, z, 1.0f};
        f.target.triangles[i] = TriangleRecord{3 * i, 3 * i + 1, 3 * i + 2, 0x00808080u};
    }
    f.target.vertexCount = 3 * kTriangles;
    f.target.triangleCount = kTriangles;
    for (auto _ : state) {
        f.target.clear();
        drawTrianglesSpread(f.target);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_DrawInBands)->Apply(threadCounts);

}  // namespace
}  // namespace glyph
