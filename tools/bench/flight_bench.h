// The measurement behind glyphmotor-bench: the flight rendered frame after
// frame as a player that never drops a frame would, each frame followed by
// its presents (cells built, then encoded for a terminal into memory).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/picture_plan.h"
#include "raster/stage_probe.h"

namespace glyph::tools {

struct BenchSettings {
    // Ascending; empty: every frame the player renders, 0 to the scene's limit.
    std::vector<int32_t> frames;
    int32_t presentsPerFrame = 3;
    bool stages = true;           // attach the stage probe
    std::string scenePath;        // empty: the embedded flight
    std::string city;             // "COUNT[:SEED]": the generated city instead
    // The present as the player plans it for a terminal of this size.
    SizeMode size = SizeMode::Exact;
    ColorMode color = ColorMode::Ansi16;
    int32_t terminalColumns = 80;
    int32_t terminalRows = 50;
    GlyphMode glyphs = GlyphMode::Half;
    // Threads the frame's large meshes are spread over.
    int32_t threads = 1;
};

struct BenchResult {
    std::vector<double> frameMs;  // render time of each frame
    double renderCpuMs = 0;       // processor time of all threads while rendering, every frame together
    int32_t threads = 1;
    std::array<int64_t, static_cast<size_t>(Stage::Count)> stageNs{};
    int64_t cellsNs = 0;   // building the cells of every present
    int64_t encodeNs = 0;  // encoding them into terminal bytes
    std::vector<size_t> firstPresentBytes;   // the first present after each frame change
    std::vector<size_t> repeatPresentBytes;  // the presents after it (phase flips only)
    std::vector<double> presentMs;           // build plus encode, each present
    int32_t presentsPerFrame = 0;            // as the player presents in this mode
    // FNV-1a of every present's bytes in order: equal digests mean an
    // encoder change wrote exactly the same bytes.
    uint64_t bytesDigest = 0xcbf29ce484222325u;
};

// Returns an empty string and fills `result`, or a message (a refused scene).
std::string runFlightBench(const BenchSettings& settings, BenchResult& result);

}  // namespace glyph::tools
