// The terminal encoder on real flight frames: time per present and bytes
// written, for a full repaint, for the same frame presented again (only the
// dither phase flips), for a present in which the frame also moved on, and
// for cells that did not change at all. Each in three colour forms: the 16
// ANSI colours (argument 0), the console palette in 24-bit SGR (1), and the
// same pictures as true-colour cells of the palette's colours (2).
#include <benchmark/benchmark.h>

#include "app/player.h"
#include "fill_frames.h"
#include "flight_frames.h"
#include "console/console_setup.h"
#include "platform/console_palette.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::bench {
namespace {

// Frame 300 and the one after it, well into the flight's first scene.
const std::vector<PresentedFrame>& frames() {
    static const std::vector<PresentedFrame> rendered = renderFlightFrames({300, 301});
    return rendered;
}

enum Form { kAnsi16 = 0, kConsolePalette = 1, kTrueColour = 2 };

term::TerminalEncoder makeEncoder(const benchmark::State& state, int columns = kConsoleColumns,
                                  int rows = kConsoleRows) {
    term::TerminalEncoder encoder;
    encoder.setBufferSize(columns, rows);
    encoder.setTerminalSize(columns, rows);
    if (state.range(0) == kConsolePalette) encoder.setColorForm(TerminalColorForm::ConsolePalette);
    return encoder;
}

// The cells as true-colour cells of the colours the palette form shows.
const std::vector<TrueColorCell>& trueCellsOf(const std::vector<CHAR_INFO>* cells) {
    static std::vector<std::pair<const std::vector<CHAR_INFO>*, std::vector<TrueColorCell>>> made;
    for (const auto& entry : made) {
        if (entry.first == cells) return entry.second;
    }
    std::vector<TrueColorCell> out(cells->size());
    for (size_t i = 0; i < cells->size(); ++i) {
        const WORD a = (*cells)[i].Attributes;
        out[i] = TrueColorCell{kConsolePaletteRgb[a & 0x0F], kConsolePaletteRgb[(a >> 4) & 0x0F]};
    }
    made.emplace_back(cells, std::move(out));
    return made.back().second;
}

std::string_view encodeIn(const benchmark::State& state, term::TerminalEncoder& encoder,
                          const std::vector<CHAR_INFO>* cells) {
    if (state.range(0) != kTrueColour) return encoder.encode(cells->data());
    static const std::vector<uint8_t> allTrue(static_cast<size_t>(kFillColumns) * kFillRows, 1);
    return encoder.encode(cells->data(), trueCellsOf(cells).data(), allTrue.data());
}

// Runs presents of the given cell arrays in turn and reports bytes each.
void presentInTurn(benchmark::State& state, term::TerminalEncoder& encoder,
                   const std::vector<const std::vector<CHAR_INFO>*>& sequence, bool repaintEach) {
    // The terminal starts out showing the last of the sequence; the
    // true-colour cells are made here, outside the timing.
    for (const auto* cells : sequence) {
        encodeIn(state, encoder, cells);
        encoder.invalidate();
    }
    encodeIn(state, encoder, sequence.back());
    size_t bytes = 0;
    size_t presents = 0;
    for (auto _ : state) {
        if (repaintEach) encoder.invalidate();
        const std::string_view out = encodeIn(state, encoder, sequence[presents % sequence.size()]);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++presents;
    }
    state.counters["bytes_per_present"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(presents ? presents : 1));
    state.counters["presents_per_s"] = benchmark::Counter(static_cast<double>(presents), benchmark::Counter::kIsRate);
}

void BM_FullRepaint(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state);
    presentInTurn(state, encoder, {&frames()[0].odd}, true);
}
BENCHMARK(BM_FullRepaint)->Arg(kAnsi16)->Arg(kConsolePalette)->Arg(kTrueColour);

void BM_DitherPhaseFlip(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state);
    presentInTurn(state, encoder, {&frames()[0].even, &frames()[0].odd}, false);
}
BENCHMARK(BM_DitherPhaseFlip)->Arg(kAnsi16)->Arg(kConsolePalette)->Arg(kTrueColour);

void BM_NextFrame(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state);
    presentInTurn(state, encoder, {&frames()[1].odd, &frames()[0].even}, false);
}
BENCHMARK(BM_NextFrame)->Arg(kAnsi16)->Arg(kConsolePalette)->Arg(kTrueColour);

void BM_UnchangedCells(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state);
    presentInTurn(state, encoder, {&frames()[0].odd}, false);
}
BENCHMARK(BM_UnchangedCells)->Arg(kAnsi16)->Arg(kConsolePalette)->Arg(kTrueColour);


// The fill picture of a 200 x 110 terminal in the flight's heaviest
// stretches, the presents whose time the player's budget is about: frames
// 1489 and 1490 (second argument 0: few colours, long runs), 6779 and 6780
// (1: many pairs of colours, short runs) and 365 and 366 (2: the heaviest
// 24-bit presents).
const std::vector<PresentedFrame>& fillFrames() {
    static const std::vector<PresentedFrame> rendered = renderFillFrames({1489, 1490, 6779, 6780, 365, 366});
    return rendered;
}

const PresentedFrame& fillFrame(const benchmark::State& state, int next) {
    return fillFrames()[static_cast<size_t>(2 * state.range(1) + next)];
}

void fillArguments(benchmark::internal::Benchmark* b, bool withTrueColour) {
    for (int stretch = 0; stretch < 3; ++stretch) {
        b->Args({kAnsi16, stretch})->Args({kConsolePalette, stretch});
        if (withTrueColour) b->Args({kTrueColour, stretch});
    }
}

void BM_FillFullRepaint(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state, kFillColumns, kFillRows);
    presentInTurn(state, encoder, {&fillFrame(state, 0).odd}, true);
}
BENCHMARK(BM_FillFullRepaint)->Apply([](auto* b) { fillArguments(b, true); });

void BM_FillDitherPhaseFlip(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state, kFillColumns, kFillRows);
    presentInTurn(state, encoder, {&fillFrame(state, 0).odd, &fillFrame(state, 0).even}, false);
}
BENCHMARK(BM_FillDitherPhaseFlip)->Apply([](auto* b) { fillArguments(b, false); });

void BM_FillNextFrame(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state, kFillColumns, kFillRows);
    presentInTurn(state, encoder, {&fillFrame(state, 0).odd, &fillFrame(state, 1).even}, false);
}
BENCHMARK(BM_FillNextFrame)->Apply([](auto* b) { fillArguments(b, true); });

// The 24-bit picture itself (the others show console colours as 24-bit
// cells): shaded faces, many colours, short runs.
void BM_FillTrueColourNextFrame(benchmark::State& state) {
    term::TerminalEncoder encoder = makeEncoder(state, kFillColumns, kFillRows);
    static const std::vector<CHAR_INFO> underneath(static_cast<size_t>(kFillColumns) * kFillRows);
    static const std::vector<uint8_t> allTrue(underneath.size(), 1);
    const PresentedFrame& first = fillFrame(state, 0);
    const PresentedFrame& second = fillFrame(state, 1);
    encoder.encode(underneath.data(), second.trueColor.data(), allTrue.data());
    size_t bytes = 0;
    size_t presents = 0;
    for (auto _ : state) {
        const PresentedFrame& frame = presents % 2 == 0 ? first : second;
        const std::string_view out = encoder.encode(underneath.data(), frame.trueColor.data(), allTrue.data());
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++presents;
    }
    state.counters["bytes_per_present"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(presents ? presents : 1));
}
BENCHMARK(BM_FillTrueColourNextFrame)->Args({kTrueColour, 0})->Args({kTrueColour, 1})->Args({kTrueColour, 2});

}  // namespace
}  // namespace glyph::bench
