// Rasterizer throughput at the player's size (320 x 400, factor 4): the
// frame clear, the downsample, and the opaque triangle fill at three sizes in
// pixels per second, next to memset and memcpy of one buffer as the ceiling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/downsample.h"
#include "raster/raster_target.h"
#include "raster/triangle_fill.h"

namespace glyph {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 400;
constexpr size_t kBufferWords = static_cast<size_t>(kWidth) * kHeight;
constexpr size_t kBufferBytes = kBufferWords * sizeof(uint32_t);

std::unique_ptr<RasterTarget> makeRenderer() {
    auto r = std::make_unique<RasterTarget>();
    r->allocate(4);
    r->clear();
    return r;
}

void BM_Clear(benchmark::State& state) {
    auto r = makeRenderer();
    for (auto _ : state) {
        r->clear();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kBufferBytes));
}
BENCHMARK(BM_Clear);

void BM_Downsample(benchmark::State& state) {
    auto r = makeRenderer();
    std::mt19937 rng(1);
    for (size_t i = 0; i < kBufferWords; ++i) r->colorBuffer()[i] = rng();
    for (auto _ : state) {
        downsample(*r);
        benchmark::DoNotOptimize(r->frame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferBytes));
}
BENCHMARK(BM_Downsample);

// One triangle drawn over and over, each time a little nearer so that every
// pixel passes the depth test and is written; the buffers are cleared (off
// the clock) before the depth runs out.
void fillTriangle(benchmark::State& state, Vec3 p0, Vec3 p1, Vec3 p2) {
    auto r = makeRenderer();
    fillTriangle(*r, p0, p1, p2, 0x00FFFFFFu);
    int64_t pixels = 0;
    for (size_t i = 0; i < kBufferWords; ++i) pixels += r->colorBuffer()[i] == 0x00FFFFFFu;
    r->clear();

    // Two span-depth units nearer per draw outweighs the per-pixel truncation.
    constexpr float kNearer = 2.0f / 65536.0f;
    const float start = 0.9f;
    float shift = 0.0f;
    for (auto _ : state) {
        const Vec3 a{p0.x, p0.y, p0.z - shift}, b{p1.x, p1.y, p1.z - shift}, c{p2.x, p2.y, p2.z - shift};
        fillTriangle(*r, a, b, c, 0x00FFFFFFu);
        shift += kNearer;
        if (start - shift < 0.05f) {
            state.PauseTiming();
            r->clear();
            shift = 0.0f;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
    state.counters["pixels"] = static_cast<double>(pixels);
}

void BM_FillTriangleSmall(benchmark::State& state) {
    fillTriangle(state, {100, 100, 0.9f}, {105, 100, 0.9f}, {102, 104.5f, 0.91f});
}
BENCHMARK(BM_FillTriangleSmall);

void BM_FillTriangleMedium(benchmark::State& state) {
    fillTriangle(state, {100, 100, 0.9f}, {150, 100, 0.92f}, {125, 140, 0.91f});
}
BENCHMARK(BM_FillTriangleMedium);

void BM_FillTriangleLarge(benchmark::State& state) {
    fillTriangle(state, {10, 100, 0.9f}, {310, 100, 0.92f}, {160, 300, 0.94f});
}
BENCHMARK(BM_FillTriangleLarge);

// The ceiling for clear and downsample: plain memory traffic of one buffer.
void BM_MemsetBuffer(benchmark::State& state) {
    std::vector<uint32_t> buffer(kBufferWords);
    for (auto _ : state) {
        std::memset(buffer.data(), 0x5A, kBufferBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferBytes));
}
BENCHMARK(BM_MemsetBuffer);

void BM_MemcpyBuffer(benchmark::State& state) {
    std::vector<uint32_t> from(kBufferWords, 0x12345678u), to(kBufferWords);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBufferBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBufferBytes));
}
BENCHMARK(BM_MemcpyBuffer);

}  // namespace
}  // namespace glyph
