// Read, build, check against the player's own loader and camera, then write
// to a temporary file beside the output and rename it into place, so a
// failure at any step leaves no partial script.
#include "import_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "camera_keys.h"
#include "flight_script.h"
#include "model_reader.h"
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

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The text goes to a fresh file in the output's folder and is renamed over
// the output only once it is complete on disk.
bool writeInPlace(const std::string& path, const std::string& text, std::string& reason) {
    std::string temporary = path + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = "cannot create a file beside it";
        return false;
    }
    // mkstemp makes the file private; the script gets what the umask allows,
    // as a file the tool created directly would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool written = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        reason = "cannot be written";
        return false;
    }
    return true;
}

}  // namespace

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err) {
    auto refuse = [&](const std::string& reason) {
        err << options.input << ": " << reason << '\n';
        return kExitBadInput;
    };

    SourceModel model;
    if (const auto reason = readModel({options.input, options.cameraName}, model)) return refuse(*reason);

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
    if (!writeInPlace(options.output, script.text, reason)) {
        err << options.output << ": " << reason << '\n';
        return kExitWriteFailed;
    }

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
