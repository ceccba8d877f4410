// glyphmotor-peer-bench: the engine against Mesa's llvmpipe on the same
// triangles. For each frame the engine draws once with the triangle tap
// attached (not timed), then the engine's whole frame (clear, overlay, scene,
// glow, downsample) and llvmpipe's clear-to-glFinish of the captured
// triangles are timed in turn, their order swapped every frame so that drift
// in the machine's speed falls on both alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/flight.h"
#include "big_scene.h"
#include "assets/embedded_scene.h"
#include "bench/peer/dense_scene.h"
#include "bench/peer/osmesa_meshes.h"
#include "bench/peer/osmesa_peer.h"
#include "bench/peer/triangle_capture.h"
#include "scene/frame_view.h"
#include "scene/scene_file.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "raster/render_workers.h"
#include "simd/lanes.h"
#include "tools/render/flight_session.h"
#include "tools/render/frame_list.h"

namespace {

using namespace glyph;
using Clock = std::chrono::steady_clock;

// Printed by --help to standard output with exit status 0. The default frame list it names is the
// one main sets before it reads any argument.
constexpr const char* kUsage = R"(Usage: glyphmotor-peer-bench [options]

Renders frames of the flight with the engine and, from the engine's own
transformed and culled triangles, with Mesa's llvmpipe through OSMesa into
a 320 x 400 target with the depth test on; prints both frame times.

  --frames LIST   frames (default 0-7200/4; syntax as glyphmotor-render)
  --scene FILE    a scene script instead of the embedded flight
  --dense         every triangle of the scene split in three
  --city COUNT[:SEED]  the generated city of about COUNT triangles (k and M
                  allowed) instead of a script, made in memory
  --vertex-work   llvmpipe transforms the scene's meshes itself (a vertex
                  stage with the frame's world-to-clip matrix, every mesh
                  that passes the engine's bounding-sphere test) instead of
                  drawing the engine's transformed triangles
  --threads N     the engine's threads for large meshes, 1 to 64
                  (default 1)
  --peer-threads N  llvmpipe's rasterizer threads (default: its own
                  choice, one per processor); sets LP_NUM_THREADS
  --lanes KIND    the engine's vector width: scalar, sse2 or avx2
  --help          show this text
)";

// Filled from the command line. An empty city and an empty scenePath leave the embedded script in
// use. A peerThreads of 0 leaves LP_NUM_THREADS unset, so llvmpipe picks its own count.
struct Options {
    std::vector<int32_t> frames;
    std::string scenePath;
    std::string city;
    bool dense = false;
    bool vertexWork = false;
    int32_t peerThreads = 0;
    int32_t threads = 1;
};

// Takes the samples by value, so sorting leaves the caller's vector in frame order. The rank is
// ceil(p·n), clamped to 1..n. With n = 10, p = 0.5 gives rank 5 (v[4], the lower of the two middle
// values), p = 0.99 gives ceil(9.9) = 10 and p = 1.0 gives 10, both the maximum.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Nearest rank.
    const size_t rank = static_cast<size_t>(std::max(1.0, std::ceil(p * static_cast<double>(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

// Fractional milliseconds on the steady clock, so a wall-clock adjustment during the run cannot
// bend a frame time.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the engine target's pixels that differ from its clear colour. This is set beside the
// peer's count as a check that both drew about the same picture.
int64_t coveredPixels(const RasterTarget& target) {
    int64_t covered = 0;
    for (int32_t i = 0; i < target.width * target.height; ++i) covered += target.colorBuffer()[i] != kClearColor;
    return covered;
}

// Every refusal exits with status 2, so callers can simply `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "glyphmotor-peer-bench: %s\n", message.c_str());
    return 2;
}

}  // namespace

// Parses options, then builds the scene from a city, a script file or the embedded script. It
// creates the engine session and then the llvmpipe context; OsmesaMeshes needs that context
// current, so it comes after. Each frame is timed for both renderers before the averages and
// percentiles are printed.
int main(int argc, char** argv) {
    Options options;
    // Set before parsing so that a --frames option replaces it rather than adding to it.
    options.frames = tools::parseFrameList("0-7200/4").frames;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value but comes last falls through to the unknown-option refusal.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--dense") {
            options.dense = true;
        } else if (a == "--vertex-work") {
            options.vertexWork = true;
        } else if (a == "--city" && hasValue) {
            options.city = args[++i];
            bigscene::Settings city;
            // Parsed here only to refuse a bad value early. The same string is parsed again when
            // the scene is built.
            if (const auto refusal = bigscene::parseSettings(options.city, city)) return fail("--city: " + *refusal);
        } else if (a == "--frames" && hasValue) {
            tools::FrameList list = tools::parseFrameList(args[++i]);
            if (!list.error.empty()) return fail(list.error);
            options.frames = std::move(list.frames);
        } else if (a == "--scene" && hasValue) {
            options.scenePath = args[++i];
        } else if (a == "--peer-threads" && hasValue) {
            options.peerThreads = std::atoi(args[++i].c_str());
            // atoi yields 0 for text that is not a number, which this range test refuses.
            if (options.peerThreads < 1 || options.peerThreads > 64) return fail("--peer-threads needs 1 to 64");
        } else if (a == "--threads" && hasValue) {
            if (const auto refusal = parseThreadCount(args[++i], options.threads)) return fail(*refusal);
        } else if (a == "--lanes" && hasValue) {
            const std::string v = args[++i];
            const auto lanes = simd::lanesNamed(v);
            // The width is chosen at parse time. An unknown name and a width this processor cannot
            // run get the same refusal.
            if (!lanes || !simd::chooseLanes(*lanes))
                return fail("--lanes needs scalar, sse2 or avx2, one this processor runs");
        } else {
            return fail("unknown option or missing value '" + a + "' (see --help)");
        }
    }

    Scene scene;
    if (!options.city.empty()) {
        // Subdivision rewrites script text, and a city is built straight in memory, so the two
        // cannot be combined.
        if (options.dense) return fail("--dense takes a scene script, not --city");
        bigscene::Settings city;
        bigscene::parseSettings(options.city, city);
        if (const auto refusal = bigscene::buildScene(bigscene::CityScene(city), scene)) return fail(*refusal);
    } else {
        // Starts from the embedded bytes; --scene swaps in the file's bytes before any
        // subdivision.
        std::vector<uint8_t> script(embeddedScene, embeddedScene + embeddedSceneSize);
        if (!options.scenePath.empty()) {
            if (const auto refusal = readSceneFile(options.scenePath, script)) return fail(*refusal);
        }
        if (options.dense) {
            std::string error;
            // An empty result means the script did not have the layout subdivision expects, and
            // `error` then says why.
            script = peer::subdividedScript(script.data(), error);
            if (script.empty()) return fail(error);
        }
        const char* name = options.dense ? "subdivided scene" : "scene";
        if (const auto refusal = parseScene(script.data(), script.size(), name, scene)) return fail(*refusal);
    }

    tools::FlightSession session(std::move(scene));
    // Set before any render, so the capture pass and the timed passes use the same thread count.
    session.useThreads(options.threads);
    const RasterTarget& target = session.target();
    // Sized to the engine's target, so the two covered-pixel counts measure the same area.
    peer::OsmesaPeer peer(target.width, target.height, options.peerThreads);
    if (!peer.error().empty()) return fail(peer.error());

    std::unique_ptr<peer::OsmesaMeshes> meshes;
    // Non-null only with --vertex-work, which selects the mesh branch in the timing loop.
    if (options.vertexWork) meshes = std::make_unique<peer::OsmesaMeshes>(session.scene());

    std::vector<double> oursMs, peerMs, ratio;
    int64_t opaqueTriangles = 0, glowTriangles = 0, oursCovered = 0, peerCovered = 0;
    peer::FrameTriangles triangles;
    for (const int32_t frame : options.frames) {
        // Cleared each frame. With --vertex-work no capture runs, so both stay empty and add
        // nothing to the counts below.
        triangles.opaque.clear();
        triangles.glow.clear();
        if (!options.vertexWork) {
            // Attached only for this scope. The untimed render fills `triangles` and then
            // detaches, so the timed render runs with no tap.
            peer::TriangleCapture capture(triangles);
            session.render(frame);
        }
        opaqueTriangles += triangles.opaque.cornerCount() / 3;
        glowTriangles += triangles.glow.cornerCount() / 3;
        double ours = 0.0, theirs = 0.0;
        // Two turns, one per renderer. Even frames time the engine first and odd frames time
        // llvmpipe first.
        for (int32_t turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if ((turn + frame) % 2 == 0) {
                session.render(frame);
                ours = millisecondsSince(start);
            } else if (meshes) {
                // The mesh mode's triangle count comes from what draw hands to llvmpipe, not from
                // a capture.
                opaqueTriangles += meshes->draw(viewOfFrame(session.scene(), frame));
                theirs = millisecondsSince(start);
            } else {
                peer.draw(triangles);
                theirs = millisecondsSince(start);
            }
        }
        oursMs.push_back(ours);
        peerMs.push_back(theirs);
        // Kept per frame so the report can give a median of ratios next to the ratio of medians.
        ratio.push_back(theirs / ours);
        // After both turns each target holds this frame's picture, whichever renderer went last.
        oursCovered += coveredPixels(target);
        peerCovered += peer.coveredPixels();
    }

    const double frames = static_cast<double>(options.frames.size());
    // A city takes precedence, then a script path, and otherwise the embedded flight.
    const std::string sceneName = !options.city.empty()         ? "the city of " + options.city
                                  : options.scenePath.empty() ? "the embedded flight"
                                                              : options.scenePath;
    std::printf("scene: %s%s, %zu frames; ours: %d thread%s; peer: %s, %s%s\n", sceneName.c_str(),
                options.dense ? " (subdivided)" : "", options.frames.size(), options.threads,
                options.threads == 1 ? "" : "s", peer.rendererName().c_str(),
                options.peerThreads > 0 ? ("LP_NUM_THREADS=" + std::to_string(options.peerThreads)).c_str()
                                        : "its default threads",
                options.vertexWork ? ", its own vertex work" : "");
    std::printf("%s per frame: %.0f opaque, %.0f glow; covered pixels per frame: ours %.0f, peer %.0f\n",
                options.vertexWork ? "triangles handed to llvmpipe" : "triangles",
                static_cast<double>(opaqueTriangles) / frames, static_cast<double>(glowTriangles) / frames,
                static_cast<double>(oursCovered) / frames, static_cast<double>(peerCovered) / frames);
    // Nearest-rank percentiles: p = 1.0 is the slowest frame.
    std::printf("%-10s %9s %9s %9s\n", "ms/frame", "median", "p99", "max");
    std::printf("%-10s %9.3f %9.3f %9.3f\n", "ours", percentile(oursMs, 0.5), percentile(oursMs, 0.99),
                percentile(oursMs, 1.0));
    std::printf("%-10s %9.3f %9.3f %9.3f\n", "llvmpipe", percentile(peerMs, 0.5), percentile(peerMs, 0.99),
                percentile(peerMs, 1.0));
    // The first figure divides the two medians. The second is the median of each frame's own
    // llvmpipe/engine ratio.
    std::printf("llvmpipe / ours: %.2f (medians), %.2f (median of per-frame ratios)\n",
                percentile(peerMs, 0.5) / percentile(oursMs, 0.5), percentile(ratio, 0.5));
    return 0;
}
