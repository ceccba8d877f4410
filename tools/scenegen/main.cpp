// scenegen: writes the player's scene script and checks it, or checks or
// measures an existing one.
//
//   scenegen OUTPUT            generate OUTPUT, then run every check on it
//   scenegen --check SCRIPT    run the checks on SCRIPT
//   scenegen --measure SCRIPT  play SCRIPT frame by frame and print how it looks
//   scenegen --city COUNT[:SEED] OUTPUT   the generated city of about COUNT
//                              triangles, as a script, or as a model when
//                              OUTPUT ends in .obj or .glb
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/player.h"
#include "flight_measures.h"
#include "flight_path.h"
#include "loaded_scene.h"
#include "scene_checks.h"
#include "scene/scene_file.h"
#include "scene_generator.h"
#include "big_scene.h"

namespace {

using namespace scenegen;

// The limit checkOrientation is given; its figures are reported in radians.
constexpr double kOrientationLimit = 0.005;

// A bad command line, or a script refused as every tool refuses one: its
// "FILE: reason" or "FILE:LINE: reason" alone.
constexpr int kExitUsage = 2;

// Prints both forms and returns kExitUsage, the same code a refused script gets.
int usage() {
    std::fprintf(stderr,
                 "usage: scenegen OUTPUT | scenegen --check SCRIPT | scenegen --measure SCRIPT\n"
                 "       scenegen --city COUNT[:SEED] OUTPUT(.txt|.obj|.glb)\n");
    return kExitUsage;
}

// The message is printed with no prefix, so a parser's "FILE:LINE: reason" stands as it is.
int refused(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kExitUsage;
}

// Exits 2 when the script is refused, 1 when any check records a fault, 0 otherwise; figures go to
// stdout and faults to stderr.
int runChecks(const std::string& path, const FlightPath& flight, const CameraLines* expected) {
    std::vector<uint8_t> script;
    if (const auto refusal = glyph::readSceneFile(path, script)) return refused(*refusal);
    // The file is read raw first so the text checks see its exact bytes, minus the last one, which
    // is the end byte.
    const std::string text(script.begin(), script.end() - 1);  // without the end byte
    std::string error;
    // The timing covers loadScene alone, that is, parsing plus building the scene.
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<LoadedScene> scene = loadScene(path, error);
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!scene) return refused(error);
    CheckReport report;
    const TextFigures textFigures = checkScriptText(text, report);
    checkStructure(scene->scene, report);
    // expected is given only right after generating; each key's matrix must match the encoder's
    // chain bit for bit, and only the first differing key is reported.
    if (expected) {
        for (int32_t k = 0; k < scene->scene.camera.keyCount; ++k) {
            const glyph::Matrix4 want = glyph::Camera::scriptToView(expected->expectedChain[static_cast<size_t>(k)]);
            if (std::memcmp(&want, &scene->scene.camera.frameMatrices[static_cast<size_t>(k)], sizeof want) != 0) {
                report.fail("key " + std::to_string(k) + ": the camera's chain differs from the encoder's");
                break;
            }
        }
    }
    const OrientationFigures turn = checkOrientation(scene->scene, flight, kOrientationLimit, report);
    const DistanceFigures distance = checkDistances(scene->scene, report);
    int32_t mirroredWorst = -1;
    const int32_t mirroredFrames = countMirroredTriangleFrames(*scene, mirroredWorst);

    std::printf("script: %zu bytes (%zu with the end byte), %d lines, longest %d characters\n", text.size(),
                text.size() + 1, textFigures.lines, textFigures.longestLine);
    std::printf("meshes: %d \"v\" lines, %d \"i\" lines; load and build %.1f ms\n", textFigures.vertexLines,
                textFigures.faceLines, loadMs);
    std::printf("orientation: largest error %.6f rad (frame %d), largest step %.4f rad, %d steps of 0.1 rad or more\n",
                turn.largestError, turn.worstFrame, turn.largestStep, turn.stepsOver);
    std::printf("distance: closest approach %.1f units beyond effective near + margin (frame %d)\n",
                distance.smallestSlack, distance.tightestFrame);
    std::printf("mirrored triangles on the picture: %d frames (worst %d)\n", mirroredFrames, mirroredWorst);
    // Any frame with mirrored triangles is a fault, not only a printed figure.
    if (mirroredFrames > 0) report.fail("triangles crossing the camera plane land on the picture");
    for (const std::string& fault : report.faults) std::fprintf(stderr, "fault: %s\n", fault.c_str());
    return report.ok() ? 0 : 1;
}

int runMeasures(const std::string& path) {
    std::string error;
    std::unique_ptr<LoadedScene> scene = loadScene(path, error);
    if (!scene) return refused(error);
    const FlightMeasures m = measureFlight(*scene);
    // Percentages are of the frames without a flash, not of all shown frames.
    std::printf("frames without a flash: %d; with 20%% or more not clear blue: %d (%.1f%%)\n", m.framesMeasured,
                m.framesWithContent, 100.0 * m.framesWithContent / m.framesMeasured);
    std::printf("longest run over 95%% one colour: %d frames (from frame %d)\n", m.longestOneColourRun,
                m.oneColourRunStart);
    // Each frame is taken as 0.04 s, so a run of 50 frames prints 2.00 s.
    for (const FlightMeasures::Light& light : m.lights)
        std::printf("light %s: longest time in view %d frames (%.2f s)\n", light.name.c_str(), light.longestRun,
                    light.longestRun * 0.04);
    std::printf("title width: at least %.0f%% of the picture in frames 0-300, %.0f%% in frames 6901-7199\n",
                100.0 * m.narrowestOpeningTitle, 100.0 * m.narrowestClosingTitle);
    return 0;
}

// endsWith("city.obj", ".obj") compares the last 4 characters; a text shorter than the ending
// gives false.
bool endsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Written to a temporary name and renamed when complete, so a failed run
// leaves no partial file under the name asked for.
int writeCity(const std::string& spec, const std::string& path) {
    bigscene::Settings settings;
    if (const auto refusal = bigscene::parseSettings(spec, settings)) return refused("scenegen: --city: " + *refusal);
    const bigscene::CityScene city(settings);
    const std::string partial = path + ".partial";
    // The stream is not checked here: a failed open leaves it failed, which the check after close
    // catches.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    // Anything not ending in .obj or .glb, such as .txt, gets the script.
    if (endsWith(path, ".obj"))
        bigscene::writeObj(city, out);
    else if (endsWith(path, ".glb"))
        bigscene::writeGlb(city, out);
    else
        bigscene::writeScript(city, out);
    out.close();
    // Any failure in opening, writing, closing or renaming removes the partial file and exits 1.
    if (!out || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "scenegen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Built once and shared by generation and both check runs; --measure and --city do not use
        // it.
        const FlightPath flight;
        if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return runChecks(argv[2], flight, nullptr);
        if (argc == 3 && std::strcmp(argv[1], "--measure") == 0) return runMeasures(argv[2]);
        if (argc == 4 && std::strcmp(argv[1], "--city") == 0) return writeCity(argv[2], argv[3]);
        // With two arguments, one starting with '-' is taken as an unknown option, not as an
        // output name.
        if (argc != 2 || argv[1][0] == '-') return usage();
        const GeneratedScene generated = generateScene(flight);
        // The generated script is written straight to its name, without the partial file writeCity
        // uses.
        std::ofstream out(argv[1], std::ios::binary);
        out << generated.text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "scenegen: cannot write %s\n", argv[1]);
            return 1;
        }
        // The checks read the file back from disk, so they test what was written; only this path
        // passes the encoder's chain as expected.
        return runChecks(argv[1], flight, &generated.camera);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scenegen: %s\n", e.what());
        return 1;
    }
}
