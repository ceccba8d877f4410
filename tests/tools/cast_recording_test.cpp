// The cast format: the present schedule against the player's own frame
// loop, and a recording parsed as asciicast v2 and replayed through a
// terminal emulator we did not write, ending on the cells of the raw dump.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "console/console_setup.h"
#include "platform/console_api.h"
#include "tests/terminal/emulated_terminal.h"
#include "tests/tools/tool_test_support.h"
#include "tools/render/asciicast.h"
#include "tools/render/present_schedule.h"
#include "tools/render/raw_format.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

using testing::EmulatedTerminal;
using testing::paletteIndexOfConsoleColour;
using testing::le16;
using testing::readBytes;
using testing::TempDir;

// The real loop over the null platform (its clock moves only in Sleep):
// every frame is rendered on the pass the schedule says, and the loop makes
// as many presents as the schedule has slots.
TEST(PresentSchedule, FollowsThePlayersFrameLoopToTheEnd) {
    auto player = std::make_unique<Player>();
    player->initialize(kSupersample, kWindowTitle);
    const DWORD origin = GetTickCount();
    std::vector<std::pair<int32_t, int64_t>> rendered;  // frame, clock at render
    runFrameLoop(*player, [&](int32_t frame, float) {
        rendered.emplace_back(frame, static_cast<int64_t>(GetTickCount() - origin));
    });

    PresentSchedule schedule;
    std::vector<std::pair<int32_t, int64_t>> expected;
    int32_t slots = 0;
    int32_t lastFrame = -1;
    int64_t lastAt = 0;
    while (const auto slot = schedule.next()) {
        ++slots;
        EXPECT_EQ(slot->oddPhase, slots % 2 == 1);
        EXPECT_EQ(slot->atMs, lastAt + static_cast<int64_t>(kPassSleepMs));
        lastAt = slot->atMs;
        // A frame is rendered before the sleep of the pass that first shows it.
        if (slot->frame != lastFrame) expected.emplace_back(slot->frame, slot->atMs - kPassSleepMs);
        lastFrame = slot->frame;
    }
    EXPECT_EQ(rendered, expected);
    EXPECT_EQ(player->presentCount, slots);
    EXPECT_EQ(lastFrame, kFrameLimit);
}

TEST(Asciicast, EscapesExactlyWhatJsonRequires) {
    const std::string bytes = std::string("\x1b[?2026h\"\\\t\n\x7f", 14) + "\xe2\x96\x84";
    const auto parsed = nlohmann::json::parse("\"" + jsonStringContents(bytes) + "\"");
    EXPECT_EQ(parsed.get<std::string>(), bytes);
    EXPECT_EQ(secondsOf(0), "0.000");
    EXPECT_EQ(secondsOf(60), "0.060");
    EXPECT_EQ(secondsOf(288090), "288.090");
}

struct CastFile {
    nlohmann::json header;
    std::vector<double> times;
    std::vector<std::string> outputs;
};

CastFile readCast(const std::filesystem::path& path) {
    CastFile cast;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line)) return cast;
    cast.header = nlohmann::json::parse(line);
    while (std::getline(in, line)) {
        const auto event = nlohmann::json::parse(line);
        EXPECT_TRUE(event.is_array() && event.size() == 3) << line.substr(0, 80);
        EXPECT_EQ(event[1], "o");
        cast.times.push_back(event[0].get<double>());
        cast.outputs.push_back(event[2].get<std::string>());
    }
    return cast;
}

std::vector<uint16_t> rawAttributes(const std::vector<uint8_t>& raw, bool odd) {
    std::vector<uint16_t> words(kConsoleCells);
    const size_t base = kRawFrameBytes + (odd ? 0 : kRawAttributeBytes);
    for (int32_t i = 0; i < kConsoleCells; ++i) words[i] = le16(raw, base + 2 * static_cast<size_t>(i));
    return words;
}

TEST(CastRecording, ReplaysToTheLastFramesCellsInEveryPhaseMode) {
    TempDir dir;
    RenderOptions raw;
    raw.frames = {60};
    raw.format = OutputFormat::Raw;
    raw.outDir = dir.path().string();
    std::ostringstream errors;
    ASSERT_EQ(runRender(raw, errors, false), kExitDone) << errors.str();
    const std::vector<uint8_t> dump = readBytes(dir.path() / "frame-00060.raw");
    ASSERT_EQ(dump.size(), kRawBaseBytes);

    struct Case {
        Phase phase;
        bool endsOdd;          // the phase of the last present recorded
        int32_t presentStepMs;  // between consecutive events
        size_t events;
    };
    // Frames 0-60: four presents each in the live recording, the last of a
    // frame in the odd phase; one present per frame otherwise.
    const Case cases[] = {
        {Phase::Blend, true, 10, 61 * 4},
        {Phase::Odd, true, 40, 61},
        {Phase::Even, false, 40, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        RenderOptions o;
        o.frames.clear();
        for (int32_t f = 0; f <= 60; ++f) o.frames.push_back(f);
        o.format = OutputFormat::Cast;
        o.phase = c.phase;
        o.outDir = dir.path().string();
        o.name = "frames.cast";
        ASSERT_EQ(runRender(o, errors, false), kExitDone) << errors.str();

        const CastFile cast = readCast(dir.path() / "frames.cast");
        EXPECT_EQ(cast.header["version"], 2);
        EXPECT_EQ(cast.header["width"], 80);
        EXPECT_EQ(cast.header["height"], 50);
        EXPECT_EQ(cast.header["title"], kWindowTitle);
        // A present that changes no cell sends nothing, so the live
        // recording may hold fewer events; never more, never out of order.
        ASSERT_FALSE(cast.times.empty());
        EXPECT_LE(cast.outputs.size(), c.events);
        EXPECT_EQ(cast.times.front(), 0.0);
        for (size_t i = 1; i < cast.times.size(); ++i) {
            const double step = cast.times[i] - cast.times[i - 1];
            ASSERT_GE(step, c.presentStepMs / 1000.0 - 1e-9) << "event " << i;
            ASSERT_NEAR(step * 1000.0, std::round(step * 1000.0 / c.presentStepMs) * c.presentStepMs, 1e-6);
        }
        EXPECT_NEAR(cast.times.back(), (c.events - 1) * c.presentStepMs / 1000.0, 1e-9);

        EmulatedTerminal terminal(80, 50);
        for (const std::string& bytes : cast.outputs) terminal.feed(bytes);
        EXPECT_FALSE(terminal.isCursorVisible());
        const std::vector<uint16_t> expected = rawAttributes(dump, c.endsOdd);
        int wrong = 0;
        for (int y = 0; y < kConsoleRows; ++y) {
            for (int x = 0; x < kConsoleColumns; ++x) {
                const auto cell = terminal.cell(x, y);
                const uint16_t a = expected[static_cast<size_t>(y * kConsoleColumns + x)];
                if (cell.glyph != U'\u2584' || cell.foreground != paletteIndexOfConsoleColour(a & 15) ||
                    cell.background != paletteIndexOfConsoleColour((a >> 4) & 15)) {
                    if (++wrong <= 3) ADD_FAILURE() << "cell (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace glyph::tools
