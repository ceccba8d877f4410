// The Windows build's pictures against the committed golden frames, which
// come from the Linux build: the same scene and frame numbers must give the
// same bytes (the frame's words and the cells of both dither phases) under
// mingw's code generation and maths library. The frames are rendered as the
// player renders them, by the player's own code over the real console calls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/flight.h"
#include "app/renderer.h"
#include "scene/scene_file.h"

namespace {

// The golden file layout: 8000 frame words, then the 4000 attribute words
// of an odd-phase and of an even-phase present, all little-endian.
std::vector<uint8_t> frameBytes(const glyph::Renderer& renderer) {
    std::vector<uint8_t> bytes;
    auto put = [&bytes](uint32_t value, int byteCount) {
        for (int i = 0; i < byteCount; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (int32_t i = 0; i < glyph::kFramePixels; ++i) put(renderer.frame[i], 4);
    static CHAR_INFO cells[glyph::kConsoleCells];
    for (const bool oddPhase : {true, false}) {
        renderer.buildCells(oddPhase, cells);
        for (const CHAR_INFO& cell : cells) put(cell.Attributes, 2);
    }
    return bytes;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string describeDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (want.size() < got.size()) return "golden file missing or short";
    int pixels = 0;
    int first = -1;
    for (size_t i = 0; i < static_cast<size_t>(glyph::kFramePixels); ++i) {
        if (std::equal(got.begin() + i * 4, got.begin() + i * 4 + 4, want.begin() + i * 4)) continue;
        if (first < 0) first = static_cast<int>(i);
        pixels += 1;
    }
    std::string text = std::to_string(pixels) + " frame pixels differ";
    if (first >= 0) {
        text += " (first at x " + std::to_string(first % glyph::kFrameWidth) + ", y " +
                std::to_string(first / glyph::kFrameWidth) + ")";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::printf("usage: golden_frames_test SCENE_FILE GOLDEN_FOLDER FRAME...\n");
        return 2;
    }
    std::vector<uint8_t> script;
    if (const auto refusal = glyph::readSceneFile(argv[1], script)) {
        std::printf("golden_frames_test: %s\n", refusal->c_str());
        return 2;
    }

    int failures = 0;
    std::unique_ptr<glyph::Renderer> renderer;
    int32_t lastFrame = -1;
    for (int arg = 3; arg < argc; ++arg) {
        const int32_t frameNumber = static_cast<int32_t>(std::atoi(argv[arg]));
        // The clipping distances carry over between frames, so an earlier
        // frame number needs a fresh load, as in the player's own order.
        if (!renderer || frameNumber <= lastFrame) {
            renderer = std::make_unique<glyph::Renderer>();
            renderer->initialize(glyph::kSupersample, glyph::kWindowTitle, script.data());
        }
        glyph::renderFlightFrame(*renderer, frameNumber, glyph::kSpinPerFrame * static_cast<float>(frameNumber + 1));
        lastFrame = frameNumber;

        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.raw", static_cast<int>(frameNumber));
        const std::vector<uint8_t> got = frameBytes(*renderer);
        std::vector<uint8_t> want = readFile(std::string(argv[2]) + "\\" + name);
        if (want.size() > got.size()) want.resize(got.size());
        if (got != want) {
            std::printf("FAILED %s: %s\n", name, describeDifference(got, want).c_str());
            failures += 1;
        }
    }
    if (failures == 0) {
        std::printf("golden_frames_test: %d frames identical\n", argc - 3);
    } else {
        std::printf("golden_frames_test: %d frames differ\n", failures);
    }
    return failures == 0 ? 0 : 1;
}
