// Entry point of the flight in a web page: the player's start-up and frame
// loop, plus what the page needs around them: a scene script dropped on the
// page (checked first) and the number of each frame rendered.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "platform/web/browser_host.h"
#include "scene/scene_file.h"

namespace {

// Static storage, as in the player: built before main, torn down on the
// exit path (which stops the music).
glyph::Player player;

std::string lastRefusal;

}  // namespace

// The page's check of a dropped script before it offers to play it: null
// when the script may be played, else "FILE:LINE: reason".
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyph_check_scene(const char* path) {
    std::vector<uint8_t> script;
    const std::optional<std::string> refusal = glyph::readSceneFile(path, script);
    if (!refusal) return nullptr;
    lastRefusal = *refusal;
    return lastRefusal.c_str();
}

// With no argument the embedded flight plays; with a path, that script
// (checked again, so a bad file can never reach the loader).
int main(int argc, char** argv) {
    std::vector<uint8_t> script;
    if (argc > 1) {
        if (const std::optional<std::string> refusal = glyph::readSceneFile(argv[1], script)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
        player.initialize(glyph::kSupersample, glyph::kWindowTitle, script.data());
    } else {
        player.initialize(glyph::kSupersample, glyph::kWindowTitle);
    }
    return glyph::runFrameLoop(player, [](int32_t frameNumber, float spinAngle) {
        const double start = emscripten_get_now();
        glyph::playFlightFrame(player, frameNumber, spinAngle);
        glyph_host_frame_rendered(frameNumber, emscripten_get_now() - start);
    });
}
