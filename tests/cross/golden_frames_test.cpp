// A cross build's pictures against the committed golden frames, which come
// from the Linux build: the same scene and frame numbers must give the same
// bytes (the frame's words and the cells of both dither phases) under the
// Windows build's (mingw) or the WebAssembly build's code generation and
// maths library. The frames are rendered by the same headless flight session
// the render tool uses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tools/render/flight_session.h"
#include "tools/render/raw_format.h"

namespace {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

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
    glyph::Scene scene;
    if (const auto refusal = glyph::loadSceneFile(argv[1], scene)) {
        std::printf("golden_frames_test: %s\n", refusal->c_str());
        return 2;
    }

    int failures = 0;
    glyph::tools::FlightSession session(std::move(scene));
    for (int arg = 3; arg < argc; ++arg) {
        const int32_t frameNumber = static_cast<int32_t>(std::atoi(argv[arg]));
        session.render(frameNumber);

        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.raw", static_cast<int>(frameNumber));
        const std::vector<uint8_t> got = glyph::tools::encodeRaw(session.capture(false), false);
        std::vector<uint8_t> want = readFile(std::string(argv[2]) + kPathSeparator + name);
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
