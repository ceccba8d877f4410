// Entry point of the player. The one Player has static storage: it is
// built before main and torn down on the normal exit path after it. The
// command line, a scene file, a music file and a recording's destination
// are checked before the terminal is touched.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/explore_flight.h"
#include "app/flight.h"
#include "app/flight_recording.h"
#include "app/player.h"
#include "app/player_options.h"
#include "app/recording_file.h"
#include "assets/embedded_scene.h"
#include "glyph_version.h"
#include "platform/model_import.h"
#include "platform/music_file_check.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/scene_parser.h"
#include "scene/timeline.h"

namespace {
glyph::Player player;

// A message for after the terminal is given back: printed on the way out,
// by a handler registered before the terminal's own restore (handlers run
// in the reverse order), so it lands on the screen the user returns to.
std::string closingMessage;
void printClosingMessage() {
    if (!closingMessage.empty()) std::fputs(closingMessage.c_str(), stderr);
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}  // namespace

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
    const glyph::PlayerOptions& options = parsed.options;
    if (!options.recordPath.empty()) {
        if (const auto refusal = glyph::recordingRefusal(options.recordPath, {options.scenePath, options.modelPath})) {
            std::fprintf(stderr, "glyphmotor: --record %s: %s\n", options.recordPath.c_str(), refusal->c_str());
            return 2;
        }
    }
    std::unique_ptr<glyph::Scene> scene;
    // A model: imported into a script in memory, which the recording also
    // copies its meshes from.
    std::string importedScript;
    if (!options.modelPath.empty()) {
        glyph::ImportedModel imported = glyph::importModel(argc > 0 ? argv[0] : nullptr, options.modelPath);
        if (imported.status != 0) return imported.status;
        importedScript = std::move(imported.script);
        scene = std::make_unique<glyph::Scene>();
        const std::string bytes = importedScript + '\xFF';
        if (const auto refusal = glyph::parseScene(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                   options.modelPath.c_str(), *scene)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
    }
    if (!options.scenePath.empty()) {
        scene = std::make_unique<glyph::Scene>();
        if (const auto refusal = glyph::loadSceneFile(options.scenePath, *scene)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
    }
    const int32_t frameLimit = scene ? scene->timeline.frameLimit : glyph::Timeline::embedded().frameLimit;
    if (const auto refusal = glyph::startRefusal(options, frameLimit)) {
        std::fprintf(stderr, "glyphmotor: %s\n%s\n", refusal->c_str(), glyph::usageHint().c_str());
        return 2;
    }
    // A file the user named must play; the default one may be missing.
    if (options.music && !options.musicPath.empty()) {
        if (const auto refusal = glyph::musicFileRefusal(options.musicPath.c_str())) {
            std::fprintf(stderr, "glyphmotor: --music %s: %s\n", options.musicPath.c_str(), refusal->c_str());
            return 2;
        }
    }
    if (!options.explore) return glyph::playFlight(player, options, scene.get());

    if (options.recordPath.empty()) return glyph::exploreFlight(player, options, scene.get(), nullptr);
    // The script the meshes and palette are copied from.
    const std::string source =
        !options.modelPath.empty() ? importedScript
        : options.scenePath.empty() ? std::string(reinterpret_cast<const char*>(glyph::embeddedScene), glyph::embeddedSceneSize)
                                    : fileBytes(options.scenePath);
    std::atexit(printClosingMessage);
    std::vector<glyph::ShownFrame> shown;
    const int status = glyph::exploreFlight(player, options, scene.get(), &shown);
    if (shown.empty()) return status;
    std::string reason;
    if (!glyph::writeRecording(options.recordPath, glyph::recordingScript(player.scene, source, shown), reason)) {
        closingMessage = "glyphmotor: --record " + options.recordPath + ": " + reason + "\n";
        return 1;
    }
    return status;
}
