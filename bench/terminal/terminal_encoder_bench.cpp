// The terminal encoder on real flight frames: time per present and bytes
// written, for a full repaint, for the same frame presented again (only the
// dither phase flips), for a present in which the frame also moved on, and
// for cells that did not change at all.
#include <benchmark/benchmark.h>

#include "app/renderer.h"
#include "flight_frames.h"
#include "console/console_setup.h"
#include "platform/posix/terminal_encoder.h"

namespace glyph::bench {
namespace {

// Frame 300 and the one after it, well into the flight's first scene.
const std::vector<PresentedFrame>& frames() {
    static const std::vector<PresentedFrame> rendered = renderFlightFrames({300, 301});
    return rendered;
}

term::TerminalEncoder makeEncoder() {
    term::TerminalEncoder encoder;
    encoder.setBufferSize(kConsoleColumns, kConsoleRows);
    encoder.setTerminalSize(kConsoleColumns, kConsoleRows);
    return encoder;
}

// Runs presents of the given cell arrays in turn and reports bytes each.
void presentInTurn(benchmark::State& state, term::TerminalEncoder& encoder,
                   const std::vector<const std::vector<CHAR_INFO>*>& sequence, bool repaintEach) {
    size_t bytes = 0;
    size_t presents = 0;
    for (auto _ : state) {
        if (repaintEach) encoder.invalidate();
        const std::string_view out = encoder.encode(sequence[presents % sequence.size()]->data());
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++presents;
    }
    state.counters["bytes_per_present"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(presents ? presents : 1));
    state.counters["presents_per_s"] = benchmark::Counter(static_cast<double>(presents), benchmark::Counter::kIsRate);
}

void BM_FullRepaint(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder();
    presentInTurn(state, encoder, {&frames()[0].odd}, true);
}
BENCHMARK(BM_FullRepaint);

void BM_DitherPhaseFlip(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder();
    encoder.encode(frames()[0].odd.data());
    presentInTurn(state, encoder, {&frames()[0].even, &frames()[0].odd}, false);
}
BENCHMARK(BM_DitherPhaseFlip);

void BM_NextFrame(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder();
    encoder.encode(frames()[0].even.data());
    presentInTurn(state, encoder, {&frames()[1].odd, &frames()[0].even}, false);
}
BENCHMARK(BM_NextFrame);

void BM_UnchangedCells(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder();
    encoder.encode(frames()[0].odd.data());
    presentInTurn(state, encoder, {&frames()[0].odd}, false);
}
BENCHMARK(BM_UnchangedCells);

}  // namespace
}  // namespace glyph::bench
