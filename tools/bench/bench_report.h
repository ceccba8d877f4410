// The benchmark's figures from a run: frame-time statistics, frames per
// second, each stage's share of the time, terminal bytes per present; as a
// text table or as JSON for tracking.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bench/flight_bench.h"

namespace glyph::tools {

struct Summary {
    double median = 0, p99 = 0, p999 = 0, max = 0, mean = 0;
};

// Nearest-rank percentiles of the values (all zero when there are none).
Summary summarize(std::vector<double> values);

struct StageShare {
    std::string name;
    double totalMs = 0;
    double share = 0;  // of the time of all stages together, 0 to 1
};

struct BenchFigures {
    int32_t frames = 0;
    int32_t presentsPerFrame = 0;
    int32_t threads = 1;
    Summary frameMs;
    double cpuMsPerFrame = 0;    // processor time of every thread, mean over the frames
    double renderFps = 0;        // rendering alone
    double withPresentsFps = 0;  // rendering plus the frame's presents
    std::vector<StageShare> stages;
    Summary bytesPerPresent;
    double firstPresentMeanBytes = 0;
    double repeatPresentMeanBytes = 0;
    // Over the flight's own time (25 frames a second), at the player's
    // present rate for the mode.
    double bytesPerSecond = 0;
    Summary presentMs;  // build plus encode of one present
    uint64_t bytesDigest = 0;
};

BenchFigures computeFigures(const BenchSettings& settings, const BenchResult& result);

std::string formatTable(const BenchFigures& figures, const std::string& sceneName);
std::string formatJson(const BenchFigures& figures, const std::string& sceneName);

}  // namespace glyph::tools
