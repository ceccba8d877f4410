// The presenter's frame-to-cells conversion, and a whole present (which adds
// the console write and cursor call, here into the recording fake).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/renderer.h"
#include "console/presenter.h"
#include "platform/fake/fake_platform.h"

namespace {

std::unique_ptr<glyph::Renderer> makeFramedRenderer() {
    auto r = std::make_unique<glyph::Renderer>();
    uint32_t state = 12345;
    for (glyph::PackedColor& p : r->target.frame) {
        state = state * 1664525u + 1013904223u;
        p = state & 0x03FFFFFFu;  // every colour and flag level
    }
    return r;
}

void BM_BuildCells(benchmark::State& state) {
    auto r = makeFramedRenderer();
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
    auto r = makeFramedRenderer();
    fake::reset();
    for (auto _ : state) {
        r->present();
        fake::platform().calls.clear();
    }
}
BENCHMARK(BM_Present);

}  // namespace
