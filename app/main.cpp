// Entry point of the player. The one Player has static storage: it is
// built before main and torn down on the normal exit path after it. The
// command line, a scene file and a music file are checked before the
// terminal is touched.
#include <cstdio>
#include <memory>
#include <string>

#include "app/explore_flight.h"
#include "app/flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "glyph_version.h"
#include "platform/music_file_check.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/timeline.h"

namespace {
glyph::Player player;
}

int main(int argc, char** argv) {
    const glyph::ParsedCommandLine parsed = glyph::parsePlayerOptions(argc, argv);
    switch (parsed.outcome) {
        case glyph::ParseOutcome::Help:
            std::fputs(glyph::playerUsage().c_str(), stdout);
            return 0;
        case glyph::ParseOutcome::Version:
            std::printf("glyphmotor %s\n", glyph::kVersion);
            return 0;
        case glyph::ParseOutcome::Error:
            std::fprintf(stderr, "glyphmotor: %s\n%s\n", parsed.error.c_str(), glyph::usageHint().c_str());
            return 2;
        case glyph::ParseOutcome::Play:
            break;
    }
    std::unique_ptr<glyph::Scene> scene;
    if (!parsed.options.scenePath.empty()) {
        scene = std::make_unique<glyph::Scene>();
        if (const auto refusal = glyph::loadSceneFile(parsed.options.scenePath, *scene)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
    }
    const int32_t frameLimit = scene ? scene->timeline.frameLimit : glyph::Timeline::embedded().frameLimit;
    if (const auto refusal = glyph::startRefusal(parsed.options, frameLimit)) {
        std::fprintf(stderr, "glyphmotor: %s\n%s\n", refusal->c_str(), glyph::usageHint().c_str());
        return 2;
    }
    // A file the user named must play; the default one may be missing.
    if (parsed.options.music && !parsed.options.musicPath.empty()) {
        if (const auto refusal = glyph::musicFileRefusal(parsed.options.musicPath.c_str())) {
            std::fprintf(stderr, "glyphmotor: --music %s: %s\n", parsed.options.musicPath.c_str(), refusal->c_str());
            return 2;
        }
    }
    if (parsed.options.explore) return glyph::exploreFlight(player, parsed.options, scene.get(), nullptr);
    return glyph::playFlight(player, parsed.options, scene.get());
}
