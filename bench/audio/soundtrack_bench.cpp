// What the built-in soundtrack costs to make: one device buffer (2048
// frames, 46 ms of sound) as the audio thread asks for it, at three points
// of the piece (the quiet opening, the full groove, the driving run). The
// share of real time is the time per buffer over 46.4 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "synth/soundtrack.h"

namespace {

void BM_SoundtrackBuffer(benchmark::State& state) {
    constexpr int32_t kFrames = 2048;
    glyph::synth::Soundtrack piece;
    const int32_t from = static_cast<int32_t>(state.range(0)) * glyph::synth::Soundtrack::kSampleRate;
    piece.startAt(from);
    std::vector<int16_t> buffer(2 * kFrames);
    for (auto _ : state) {
        if (piece.render(buffer.data(), kFrames) < kFrames) piece.startAt(from);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
// Seconds into the piece.
BENCHMARK(BM_SoundtrackBuffer)->Arg(1)->Arg(60)->Arg(180);

}  // namespace
