// Drives the player's own frame and present code; only the console write is
// replaced, by the terminal encoder writing into memory. The dither phase
// runs on across frames as in the player: it flips with every present.
#include "tools/bench/flight_bench.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "big_scene.h"
#include "console/presenter.h"
#include "platform/vt/terminal_encoder.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tools/bench/stage_clock.h"
#include "tools/render/flight_session.h"
#include "tools/render/frame_list.h"

namespace glyph::tools {

namespace {

using Clock = std::chrono::steady_clock;

int64_t nanosecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

}  // namespace

std::string runFlightBench(const BenchSettings& settings, BenchResult& result) {
    std::unique_ptr<FlightSession> parsed;
    if (!settings.city.empty()) {
        bigscene::Settings citySettings;
        if (const auto refusal = bigscene::parseSettings(settings.city, citySettings)) return "--city: " + *refusal;
        Scene scene;
        if (const auto refusal = bigscene::buildScene(bigscene::CityScene(citySettings), scene)) return *refusal;
        parsed = std::make_unique<FlightSession>(std::move(scene));
    } else if (settings.scenePath.empty()) {
        parsed = std::make_unique<FlightSession>();
    } else {
        Scene scene;
        if (const auto refusal = loadSceneFile(settings.scenePath, scene)) return *refusal;
        parsed = std::make_unique<FlightSession>(std::move(scene));
    }
    FlightSession& session = *parsed;
    session.useThreads(settings.threads);
    std::vector<int32_t> frames = settings.frames;
    if (frames.empty()) {
        // A timeline may run for days; the default stops where a list could.
        const int32_t last = std::min(session.scene().timeline.frameLimit, kHighestListedFrame);
        for (int32_t n = 0; n <= last; ++n) frames.push_back(n);
    }

    const PresentPlan plan = planGlyphPresent(settings.size, settings.color, settings.glyphs,
                                              settings.terminalColumns, settings.terminalRows);
    term::TerminalEncoder encoder;
    encoder.setBufferSize(plan.columns, plan.rows);
    encoder.setTerminalSize(settings.terminalColumns, settings.terminalRows);
    encoder.setColorForm(settings.color == ColorMode::Console ? TerminalColorForm::ConsolePalette
                                                              : TerminalColorForm::Ansi16);
    auto cells = std::make_unique<CHAR_INFO[]>(kConsoleCells);
    PictureBuilder builder;
    // The picture's memory is taken here, as the encoder's is above: the
    // presents measure building and encoding, not taking memory, which the
    // player does once per terminal size.
    if (!plan.classic) builder.prepare(plan);
    // A 24-bit picture covers its whole buffer: every cell is marked as one.
    const size_t bufferCells = static_cast<size_t>(plan.columns) * static_cast<size_t>(plan.rows);
    // Glyph cells likewise, under marks of 2.
    const bool glyphs = plan.glyphs != GlyphMode::Half;
    const std::vector<CHAR_INFO> underneath(plan.trueColor || glyphs ? bufferCells : 0);
    const std::vector<uint8_t> allTrue(plan.trueColor || glyphs ? bufferCells : 0, glyphs ? 2 : 1);
    const std::vector<TrueColorCell> noTrueCells(glyphs ? bufferCells : 0);

    StageClock clock;
    AttachedProbe attached(settings.stages ? &clock : nullptr);
    result = BenchResult{};
    result.threads = settings.threads;
    result.frameMs.reserve(frames.size());
    // A 24-bit picture is written once per rendered frame; the others on
    // every pass, flipping the dither.
    result.presentsPerFrame = plan.trueColor || glyphs ? 1 : settings.presentsPerFrame;
    int32_t presentCount = 0;
    uint32_t generation = 0;

    for (const int32_t frameNumber : frames) {
        const std::clock_t cpuStart = std::clock();
        const Clock::time_point start = Clock::now();
        markStage(Stage::Other);
        session.render(frameNumber);
        clock.stop();
        const Clock::time_point rendered = Clock::now();
        result.renderCpuMs += 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        result.frameMs.push_back(static_cast<double>(nanosecondsBetween(start, rendered)) / 1e6);
        generation += 1;

        for (int32_t p = 0; p < result.presentsPerFrame; ++p) {
            presentCount += 1;
            const bool oddPhase = (presentCount & 1) != 0;
            const Clock::time_point before = Clock::now();
            std::string_view bytes;
            Clock::time_point built;
            if (plan.classic) {
                buildCells(session.target().frame, session.tables(), oddPhase, cells.get());
                built = Clock::now();
                bytes = encoder.encode(cells.get());
            } else {
                builder.build(session.target(), session.tables(), plan, oddPhase, generation);
                built = Clock::now();
                bytes = glyphs ? encoder.encode(underneath.data(), noTrueCells.data(), allTrue.data(),
                                                builder.glyphCells().data())
                        : plan.trueColor
                            ? encoder.encode(underneath.data(), builder.trueCells().data(), allTrue.data())
                            : encoder.encode(builder.cells().data());
            }
            const Clock::time_point encoded = Clock::now();
            result.cellsNs += nanosecondsBetween(before, built);
            result.encodeNs += nanosecondsBetween(built, encoded);
            result.presentMs.push_back(static_cast<double>(nanosecondsBetween(before, encoded)) / 1e6);
            for (const char byte : bytes) {
                result.bytesDigest = (result.bytesDigest ^ static_cast<uint8_t>(byte)) * 0x100000001b3u;
            }
            (p == 0 ? result.firstPresentBytes : result.repeatPresentBytes).push_back(bytes.size());
        }
    }
    result.stageNs = clock.totals();
    return {};
}

}  // namespace glyph::tools
