// Read, build, check the player's own loading of the script against the
// source's camera, then write to a temporary file beside the output and
// rename it into place, so a failure at any step leaves no partial script.
#include "import_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "clearance.h"
#include "flight_script.h"
#include "gltf_camera.h"
#include "model_reader.h"
#include "output_file.h"
#include "tessellation.h"
#include "view_check.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "tools/render/progress_line.h"

namespace import {

namespace {

// Flights this long show their progress on a terminal.
constexpr int32_t kProgressFrames = 5000;
// No edge longer than the model's diagonal over this, within a budget of
// extra faces.
constexpr double kPiecesAcross = 32.0;
// The face ceiling handed to cutLargeTriangles is the source's triangle count plus this.
constexpr size_t kExtraFaces = 100000;

double modelDiagonal(const SourceModel& model) {
    flightkit::Box3 box = flightkit::emptyBox();
    for (const SourceMesh& mesh : model.meshes)
        for (const Point& p : mesh.vertices) flightkit::grow(box, p);
    // The x test tells a box grown from at least one vertex from the empty one, which gives a
    // diagonal of 0.
    return box.high.x >= box.low.x ? flightkit::length(box.high - box.low) : 0.0;
}

// The source's camera on every frame of the flight, from a reading of the
// file that the keys were not made from where the format allows one: glTF's
// own JSON. Other formats: Assimp's camera fields in the node's sampled
// transform. Without a camera, the orbit the importer designed.
std::vector<KeyPose> sourceViews(const ImportOptions& options, const SourceModel& model, const FlightScript& script,
                                 double& verticalFov, std::string& note, bool& cubicSpline) {
    verticalFov = script.verticalFov;
    // Without a camera the orbit is its own reference, so the check measures only how the player
    // loaded the script.
    if (!model.camera.present) return script.intended;
    if (model.gltf) {
        GltfCameraPath path;
        // On failure the reason is kept in note and the Assimp node frames below are used instead.
        const auto reason = readGltfCamera(options.input, model.camera.name, script.frames, path);
        if (!reason) {
            verticalFov = path.verticalFov;
            cubicSpline = path.cubicSpline;
            return path.poses;
        }
        note = "view checked against Assimp's reading of the camera; the file's own: " + *reason;
    }
    const SourceCamera& camera = model.camera;
    std::vector<KeyPose> views;
    for (int32_t frame = 0; frame < script.frames; ++frame) {
        // sampleCamera pushes at least one matrix for a present camera, so size() - 1 is a valid
        // index; frames past the last matrix reuse it.
        const NodeMatrix& g = camera.nodeFrames[std::min(static_cast<size_t>(frame), camera.nodeFrames.size() - 1)];
        // g is row-major, as nodeMatrixOf lays it out; turn applies only its upper-left 3x3, so
        // directions take rotation and scale but no translation.
        auto turn = [&](Point d) {
            return Point{g[0] * d.x + g[1] * d.y + g[2] * d.z, g[4] * d.x + g[5] * d.y + g[6] * d.z,
                         g[8] * d.x + g[9] * d.y + g[10] * d.z};
        };
        // The translation column g[3], g[7], g[11] is added to the position only.
        const Point eye = turn(camera.localPosition) + Point{g[3], g[7], g[11]};
        const Point back = flightkit::unitVector(turn(camera.localLook)) * -1.0;
        // Right comes from up × back, then up is rebuilt as back × right, so the basis has
        // perpendicular axes even when the file's up is not perpendicular to the look direction.
        const Point right = flightkit::unitVector(flightkit::crossProduct(turn(camera.localUp), back));
        views.push_back({eye, {right, flightkit::crossProduct(back, right), back}});
    }
    return views;
}

// The script's vertices in the order of its "v" lines, as the player loaded them.
std::vector<Point> loadedVertices(const glyph::Scene& scene) {
    // compareViews reaches these through script.sampleLines, so the order of meshes, then of
    // vertices within each, matters.
    std::vector<Point> points;
    for (const glyph::Mesh& mesh : scene.meshes)
        for (const glyph::Vec3& v : mesh.vertices) points.push_back({v.x, v.y, v.z});
    return points;
}

}  // namespace

// Exit kExitBadInput blames the model or the script made from it, and kExitWriteFailed blames the
// output; outputRefusal is asked a second time once model.filesRead is known, so its judgement
// takes in every file the reader opened.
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

    // Kept before cutting so the report can show the source's count and, separately, the count
    // after cutting.
    const size_t sourceTriangles = model.triangleCount;
    // Example: a box diagonal of 64 units asks for edges of at most 2 units, adding at most 100000
    // faces beyond the source count.
    cutLargeTriangles(model, modelDiagonal(model) / kPiecesAcross, model.triangleCount + kExtraFaces);

    FlightOptions flight;
    flight.flashes = options.flashes;
    flight.stillSeconds = options.stillSeconds;
    FlightScript script;
    if (const auto reason = buildFlightScript(model, flight, script)) return refuse(*reason);

    // The player's own parser judges the script before it is written.
    std::vector<uint8_t> bytes(script.text.begin(), script.text.end());
    bytes.push_back(glyph::kScriptEndByte);
    glyph::Scene scene;
    // A refusal here names the input, since the script came from the model and nothing has been
    // written yet.
    if (const auto fault = glyph::parseScene(bytes.data(), bytes.size(), options.output, scene))
        return refuse("the script made from it is refused: " + *fault);
    double verticalFov = 0.0;
    std::string note;
    bool cubicSpline = false;
    const std::vector<KeyPose> views = sourceViews(options, model, script, verticalFov, note, cubicSpline);
    const std::vector<Point> loaded = loadedVertices(scene);
    std::vector<Point> scenePoints;
    // A sample line beyond the loaded vertices gives the origin instead of indexing past the list.
    for (size_t line : script.sampleLines) scenePoints.push_back(line < loaded.size() ? loaded[line] : Point{});
    glyph::tools::ProgressLine progress(script.frames,
                                        script.frames >= kProgressFrames && glyph::tools::ProgressLine::wanted());
    const ViewError error =
        compareViews(views, verticalFov, script.samplePoints, scene, scenePoints, script.scale, progress);
    // Example: with the default bound of 0.5, an error of 0.7 pixels on any frame refuses the
    // import and no script is written.
    if (error.pixels > options.maxViewError) {
        char line[320];
        std::snprintf(line, sizeof line, "the flight's view differs from the source camera's by %.3g pixels on frame %d (bound %g)",
                      error.pixels, error.frame, options.maxViewError);
        std::string reason = line;
        // 1e-4 radians is about 0.0057 degrees; a smaller roll is not mentioned.
        if (script.largestRoll > 1e-4) {
            std::snprintf(line, sizeof line, ": the camera rolls up to %.2f degrees, which the player cannot show; --max-error accepts more",
                          script.largestRoll * 180.0 / M_PI);
            reason += line;
        }
        // The spline hint is added only when the glTF reading succeeded and reported cubic-spline
        // keys.
        if (cubicSpline) reason += ": Assimp misreads its cubic-spline camera animation; export it with linear keys";
        return refuse(reason);
    }

    std::string reason;
    // Reached only after every check passed, so a refused import never touches the output.
    if (!writeInPlace(options.output, script.text, reason)) return refuseOutput(reason);

    char line[256];
    std::snprintf(line, sizeof line, "scale: 1 model unit = %g world units\n", script.scale);
    out << line;
    std::snprintf(line, sizeof line, "%zu triangles in %zu meshes, %zu palette entries\n", sourceTriangles,
                  script.meshCount, script.paletteSize);
    out << line;
    // Formatted every time but written only when cutting added triangles, under the if that
    // follows.
    std::snprintf(line, sizeof line, "large triangles cut: %zu triangles written\n", model.triangleCount);
    if (model.triangleCount != sourceTriangles)
    out << line;
    if (script.orbit) {
        std::snprintf(line, sizeof line, "camera: none in the file; an orbit of %d frames\n", script.frames);
    } else if (script.still) {
        std::snprintf(line, sizeof line, "camera: %s never moves; a still shot of %d frames (%.2f s)\n",
                      model.camera.name.c_str(), script.frames, script.frames / static_cast<double>(kFramesPerSecond));
    } else {
        // A moving shot reports the time from its first frame to its last, frames - 1 over the
        // rate, while a still shot counts every frame.
        std::snprintf(line, sizeof line, "camera: %s, %d frames (%.2f s)\n", model.camera.name.c_str(), script.frames,
                      (script.frames - 1) / static_cast<double>(kFramesPerSecond));
    }
    out << line;
    std::snprintf(line, sizeof line, "clipping: near %.3f, far %.3f%s\n", script.nearDistance, script.farDistance,
                  script.nearLowered ? " (near lowered to keep every surface beyond the effective near distance)" : "");
    out << line;
    // compareViews reports frame -1 when no sample point was in view on any frame, leaving no
    // error to print.
    if (error.frame < 0) {
        out << "view error: no model point is in view on any frame\n";
    } else {
        std::snprintf(line, sizeof line, "view error: %.4f pixels at most against the source camera (frame %d)\n",
                      error.pixels, error.frame);
        out << line;
    }
    if (script.largestRoll > 1e-4) {
        std::snprintf(line, sizeof line, "camera roll of up to %.2f degrees left out: the player cannot show it\n",
                      script.largestRoll * 180.0 / M_PI);
        out << line;
    }
    if (!note.empty()) out << note << '\n';
    for (const std::string& name : model.averagedTextures) out << "texture averaged to one colour: " << name << '\n';
    for (const std::string& name : model.unreadTextures) out << "texture not readable, base colour used: " << name << '\n';
    out << "written: " << options.output << '\n';
    return kExitDone;
}

}  // namespace import
