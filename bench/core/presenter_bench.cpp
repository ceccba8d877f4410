// The presenter's frame-to-cells conversion, a whole present (which adds
// the console write and cursor call, here into the recording fake), and the
// larger picture of the fill size: its filter and its cells.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/player.h"
#include "console/presenter.h"
#include "raster/downsample.h"
#include "platform/fake/fake_platform.h"
#include "simd/lanes.h"

namespace {

std::unique_ptr<glyph::Player> makeFramedPlayer() {
    auto r = std::make_unique<glyph::Player>();
    uint32_t state = 12345;
    for (glyph::PackedColor& p : r->target.frame) {
        state = state * 1664525u + 1013904223u;
        p = state & 0x03FFFFFFu;  // every colour and flag level
    }
    return r;
}

void BM_BuildCells(benchmark::State& state) {
    auto r = makeFramedPlayer();
    CHAR_INFO cells[glyph::kConsoleCells];
    bool odd = true;
    for (auto _ : state) {
        glyph::buildCells(r->target.frame, r->tables, odd, cells);
        benchmark::DoNotOptimize(cells);
        odd = !odd;
    }
}
BENCHMARK(BM_BuildCells);

void BM_Present(benchmark::State& state) {
    auto r = makeFramedPlayer();
    fake::reset();
    for (auto _ : state) {
        r->present();
        fake::platform().calls.clear();
    }
}
BENCHMARK(BM_Present);

// The fill picture for a 200 x 110 terminal: 176 x 220 pixels filtered from
// the supersampled buffer, then its cells in one phase.
constexpr int32_t kFillWidth = 176;
constexpr int32_t kFillHeight = 220;

void randomiseSupersampled(glyph::RasterTarget& target) {
    target.allocate(4);
    uint32_t state = 54321;
    for (int32_t i = 0; i < target.width * target.height; ++i) {
        state = state * 1664525u + 1013904223u;
        target.colorBuffer()[i] = state & 0x03FFFFFFu;
    }
}

void BM_FillPictureFilter(benchmark::State& state) {
    auto r = makeFramedPlayer();
    randomiseSupersampled(r->target);
    std::vector<glyph::PackedColor> pixels(static_cast<size_t>(kFillWidth) * kFillHeight);
    for (auto _ : state) {
        glyph::downsampleDrawnTo(r->target, kFillWidth, kFillHeight, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_FillPictureFilter);

// The same filter with a chosen vector width (0 scalar, 1 SSE2, 2 AVX2).
void BM_FillPictureFilterLanes(benchmark::State& state) {
    const glyph::simd::Lanes saved = glyph::simd::activeLanes();
    if (!glyph::simd::chooseLanes(static_cast<glyph::simd::Lanes>(state.range(0)))) {
        state.SkipWithError("this build or processor lacks these lanes");
        return;
    }
    BM_FillPictureFilter(state);
    glyph::simd::chooseLanes(saved);
}
BENCHMARK(BM_FillPictureFilterLanes)->Arg(0)->Arg(1)->Arg(2);

void BM_FillPictureCells(benchmark::State& state) {
    auto r = makeFramedPlayer();
    randomiseSupersampled(r->target);
    std::vector<glyph::PackedColor> pixels(static_cast<size_t>(kFillWidth) * kFillHeight);
    glyph::downsampleDrawnTo(r->target, kFillWidth, kFillHeight, pixels.data());
    std::vector<CHAR_INFO> cells(static_cast<size_t>(kFillWidth / 2) * 2 * (kFillHeight / 2));
    bool odd = true;
    for (auto _ : state) {
        glyph::buildPictureCells(pixels.data(), kFillWidth, kFillHeight, r->tables, odd, cells.data(), kFillWidth);
        benchmark::DoNotOptimize(cells.data());
        odd = !odd;
    }
}
BENCHMARK(BM_FillPictureCells);

// The 24-bit cells of the same picture, built once per frame in true colour.
void BM_FillPictureTrueColorCells(benchmark::State& state) {
    auto r = makeFramedPlayer();
    randomiseSupersampled(r->target);
    std::vector<glyph::PackedColor> pixels(static_cast<size_t>(kFillWidth) * kFillHeight);
    glyph::downsampleDrawnTo(r->target, kFillWidth, kFillHeight, pixels.data());
    std::vector<TrueColorCell> cells(static_cast<size_t>(kFillWidth / 2) * 2 * (kFillHeight / 2));
    for (auto _ : state) {
        glyph::buildTrueColorCells(pixels.data(), kFillWidth, kFillHeight, cells.data(), kFillWidth);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_FillPictureTrueColorCells);

// The same cells with a chosen vector width (0 scalar, 1 SSE2, 2 AVX2).
void BM_FillPictureCellsLanes(benchmark::State& state) {
    const glyph::simd::Lanes saved = glyph::simd::activeLanes();
    if (!glyph::simd::chooseLanes(static_cast<glyph::simd::Lanes>(state.range(0)))) {
        state.SkipWithError("this build or processor lacks these lanes");
        return;
    }
    BM_FillPictureCells(state);
    glyph::simd::chooseLanes(saved);
}
BENCHMARK(BM_FillPictureCellsLanes)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
