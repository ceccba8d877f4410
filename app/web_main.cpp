// Entry point of the flight in a web page: the player's start-up and frame
// loop, plus what the page needs around them: a scene script dropped on the
// page (checked first), the flight's first picture shown before the visitor
// starts it, and the number of each frame rendered. The page may ask for
// the explore mode and for finer glyphs before it prepares the flight; by
// default it plays the plain flight in the half block, where any key ends it.
//
// The page prepares each flight before its key (the scene loaded, the
// console open, the first picture on screen), so the key only starts the
// frame loop: the frames begin at once.
#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/explore_flight.h"
#include "app/flight.h"
#include "app/player.h"
#include "platform/web/browser_host.h"
#include "scene/scene_file.h"

namespace {

// Static storage, as in the player: built before main, torn down on the
// exit path (which stops the music).
glyph::Player player;

std::string lastRefusal;
bool prepared = false;
bool exploring = false;

const char* refuse(const std::string& refusal) {
    lastRefusal = refusal;
    return lastRefusal.c_str();
}

}  // namespace

// The page's check of a dropped script before it offers to play it: null
// when the script may be played, else "FILE:LINE: reason".
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyph_check_scene(const char* path) {
    std::vector<uint8_t> script;
    const std::optional<std::string> refusal = glyph::readSceneFile(path, script);
    return refusal ? refuse(*refusal) : nullptr;
}

// The page's choices, made before glyph_prepare: the explore mode (non-zero)
// and the glyphs ("half", "quadrant" or "sextant"; the page's terminal
// emulator draws no octants). Null when taken, else the refusal.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyph_choose_mode(int explore, const char* glyphs) {
    if (prepared) return refuse("the flight is already prepared");
    const std::string name = glyphs != nullptr ? glyphs : "half";
    glyph::GlyphMode mode = glyph::GlyphMode::Half;
    if (name == "quadrant") {
        mode = glyph::GlyphMode::Quadrant;
    } else if (name == "sextant") {
        mode = glyph::GlyphMode::Sextant;
    } else if (name != "half") {
        return refuse("glyphs: " + name + " is not half, quadrant or sextant");
    }
    exploring = explore != 0;
    // The half block keeps the classic present untouched; the finer glyphs
    // fill the page's 80 x 50 cells in its 16 colours.
    if (mode != glyph::GlyphMode::Half) {
        player.output.configure(glyph::SizeMode::Exact, glyph::ColorMode::Ansi16, mode);
    }
    return nullptr;
}

// The player's start-up: the scene (the embedded flight for an empty path,
// else that script, parsed and checked so a bad file never reaches the
// player) and the console. Null when done, else the refusal. Once per
// instance.
extern "C" EMSCRIPTEN_KEEPALIVE const char* glyph_prepare(const char* path) {
    if (prepared) return refuse("the flight is already prepared");
    if (path != nullptr && path[0] != '\0') {
        glyph::Scene scene;
        if (const std::optional<std::string> refusal = glyph::loadSceneFile(path, scene)) {
            return refuse(*refusal);
        }
        player.initialize(glyph::kSupersample, glyph::kWindowTitle, std::move(scene));
        player.music.source = glyph::MusicSource::File;
    } else {
        player.initialize(glyph::kSupersample, glyph::kWindowTitle);
        // The site's music file when it has one, else the player's own piece.
        player.music.source = glyph::MusicSource::FileOrBuiltIn;
    }
    prepared = true;
    return nullptr;
}

// The flight's first frame, presented once, for the page to show behind its
// prompt. The loop then starts from the same state as without it: the frame
// and present counts go back, so the dither phases and the music's start
// follow the player's; only the picture stays, which the loop draws again as
// its first frame.
extern "C" EMSCRIPTEN_KEEPALIVE void glyph_show_first_picture() {
    if (!prepared) return;
    const int32_t presents = player.presentCount;
    const uint32_t rendered = player.framesRendered;
    glyph::renderFlightFrame(player.target, player.scene, 0, glyph::spinAngleOf(0));
    player.framesRendered += 1;
    player.present();
    player.presentCount = presents;
    player.framesRendered = rendered;
}

// With no argument the embedded flight plays; with a path, that script. A
// flight the page prepared starts its frames at once. Exploring, the keys
// steer the camera until q or Esc.
int main(int argc, char** argv) {
    if (!prepared) {
        if (const char* refusal = glyph_prepare(argc > 1 ? argv[1] : nullptr)) {
            std::fprintf(stderr, "%s\n", refusal);
            return 2;
        }
    }
    if (exploring) return glyph::exploreStartedPlayer(player, 0, nullptr);
    return glyph::runFrameLoop(player, [](int32_t frameNumber, float spinAngle) {
        const double start = emscripten_get_now();
        glyph::playFlightFrame(player, frameNumber, spinAngle);
        glyph_host_frame_rendered(frameNumber, emscripten_get_now() - start);
    });
}
