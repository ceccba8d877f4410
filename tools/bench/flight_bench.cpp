// Drives the player's own frame and present code; only the console write is
// replaced, by the terminal encoder writing into memory. The dither phase
// runs on across frames as in the player: it flips with every present.
#include "tools/bench/flight_bench.h"

#include <chrono>
#include <memory>

#include "assets/embedded_scene.h"
#include "console/presenter.h"
#include "platform/posix/terminal_encoder.h"
#include "scene/scene_file.h"
#include "tools/bench/stage_clock.h"
#include "tools/render/flight_session.h"

namespace glyph::tools {

namespace {

using Clock = std::chrono::steady_clock;

int64_t nanosecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

}  // namespace

std::string runFlightBench(const BenchSettings& settings, BenchResult& result) {
    std::vector<uint8_t> fileScript;
    const uint8_t* script = embeddedScene;
    if (!settings.scenePath.empty()) {
        if (const auto refusal = readSceneFile(settings.scenePath, fileScript)) return *refusal;
        script = fileScript.data();
    }

    FlightSession session(script);

    term::TerminalEncoder encoder;
    encoder.setBufferSize(kConsoleColumns, kConsoleRows);
    encoder.setTerminalSize(kConsoleColumns, kConsoleRows);
    auto cells = std::make_unique<CHAR_INFO[]>(kConsoleCells);

    StageClock clock;
    AttachedProbe attached(settings.stages ? &clock : nullptr);
    result = BenchResult{};
    result.frameMs.reserve(settings.frames.size());
    int32_t presentCount = 0;

    for (const int32_t frameNumber : settings.frames) {
        const Clock::time_point start = Clock::now();
        markStage(Stage::Other);
        session.render(frameNumber);
        clock.stop();
        const Clock::time_point rendered = Clock::now();
        result.frameMs.push_back(static_cast<double>(nanosecondsBetween(start, rendered)) / 1e6);

        for (int32_t p = 0; p < settings.presentsPerFrame; ++p) {
            presentCount += 1;
            const Clock::time_point before = Clock::now();
            buildCells(session.target().frame, session.tables(), (presentCount & 1) != 0, cells.get());
            const Clock::time_point built = Clock::now();
            const size_t bytes = encoder.encode(cells.get()).size();
            const Clock::time_point encoded = Clock::now();
            result.cellsNs += nanosecondsBetween(before, built);
            result.encodeNs += nanosecondsBetween(built, encoded);
            (p == 0 ? result.firstPresentBytes : result.repeatPresentBytes).push_back(bytes);
        }
    }
    result.stageNs = clock.totals();
    return {};
}

}  // namespace glyph::tools
