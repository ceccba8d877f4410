// Read, build, check against the player's own loader and camera, then write
// to a temporary file beside the output and rename it into place, so a
// failure at any step leaves no partial script.
#include "import_run.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "camera_keys.h"
#include "flight_script.h"
#include "model_reader.h"
#include "output_file.h"
#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_validator.h"

namespace import {

namespace {

struct CameraError {
    double orientation = 0.0;  // radians, largest over the frames
    double position = 0.0;     // world units
};

CameraError measureCamera(const glyph::Scene& scene, const std::vector<KeyPose>& keys) {
    CameraError error;
    for (size_t k = 0; k < keys.size(); ++k) {
        const glyph::FrameView view = glyph::viewOfFrame(scene, static_cast<int32_t>(k));
        error.orientation = std::max(error.orientation, flightkit::orientationError(view.view, keys[k].basis));
        const Point eye{view.eye.x, view.eye.y, view.eye.z};
        error.position = std::max(error.position, flightkit::length(eye - keys[k].position));
    }
    return error;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
    auto refuse = [&](const std::string& reason) {
        err << options.input << ": " << reason << '\n';
        return kExitBadInput;
    };

    auto refuseOutput = [&](const std::string& reason) {
        err << options.output << ": " << reason << '\n';
        return kExitWriteFailed;
    };
    if (const auto reason = outputRefusal(options.output, options.input)) return refuseOutput(*reason);

    SourceModel model;
    if (const auto reason = readModel({options.input, options.cameraName}, model)) return refuse(*reason);
    if (const auto reason = outputRefusal(options.output, options.input, model.filesRead)) return refuseOutput(*reason);

    FlightOptions flight;
    flight.flashes = options.flashes;
    FlightScript script;
    if (const auto reason = buildFlightScript(model, flight, script)) return refuse(*reason);

    // The player's own validator and loader judge the script before it is written.
    std::vector<uint8_t> bytes(script.text.begin(), script.text.end());
    bytes.push_back(glyph::kScriptEndByte);
    if (const auto fault = glyph::validateScene(bytes.data(), bytes.size(), options.output))
        return refuse("the script made from it is refused: " + *fault);
    glyph::Scene scene;
    {
        glyph::SceneLoader loader;
        loader.load(&scene, bytes.data());
    }
    const CameraError error = measureCamera(scene, script.keys);
    if (error.orientation > kOrientationBound) {
        return refuse("camera error " + std::to_string(error.orientation) + " rad exceeds " +
                      std::to_string(kOrientationBound));
    }

    std::string reason;
    if (!writeInPlace(options.output, script.text, reason)) return refuseOutput(reason);

    char line[256];
    std::snprintf(line, sizeof line, "scale: 1 model unit = %g world units\n", script.scale);
    out << line;
    std::snprintf(line, sizeof line, "%zu triangles in %zu meshes, %zu palette entries\n", model.triangleCount,
                  script.meshCount, script.paletteSize);
    out << line;
    if (script.orbit) {
        std::snprintf(line, sizeof line, "camera: none in the file; an orbit of %d frames\n", script.frames);
    } else {
        std::snprintf(line, sizeof line, "camera: %s, %d frames (%.2f s)\n", model.camera.name.c_str(), script.frames,
                      (script.frames - 1) / static_cast<double>(kFramesPerSecond));
    }
    out << line;
    std::snprintf(line, sizeof line, "clipping: near %.3f, far %.3f%s\n", script.nearDistance, script.farDistance,
                  script.nearLowered ? " (near lowered to keep every surface beyond the effective near distance)" : "");
    out << line;
    std::snprintf(line, sizeof line, "camera error: orientation %.6f rad at most, position %.6f world units at most\n",
                  error.orientation, error.position);
    out << line;
    for (const std::string& name : model.averagedTextures) out << "texture averaged to one colour: " << name << '\n';
    for (const std::string& name : model.unreadTextures) out << "texture not readable, base colour used: " << name << '\n';
    out << "written: " << options.output << '\n';
    return kExitDone;
}

}  // namespace import
