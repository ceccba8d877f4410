// glyphmotor-bench: renders the whole flight in order, as a player that
// never drops a frame would, and reports frame times, stage shares and the
// terminal bytes of every present. Touches no terminal.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "big_scene.h"
#include "glyph_version.h"
#include "raster/render_workers.h"
#include "simd/lanes.h"
#include "tools/bench/bench_report.h"
#include "tools/bench/flight_bench.h"
#include "tools/render/frame_list.h"

namespace {

// Printed as is by --help; its defaults match the initial values of BenchSettings (3 presents, an
// 80x50 terminal, half glyphs, 16 colours, exact size, one thread).
constexpr const char* kUsage = R"(Usage: glyphmotor-bench [options]

Renders every frame of the flight in order (0 to its frame limit, 7200 for
the embedded flight), each followed by
its presents (cells built, then encoded for a terminal into memory), and
prints the time per frame, the share of each stage and the terminal bytes
per present.

  --json            print the figures as JSON
  --presents N      presents per frame, alternating dither phase (default 3)
  --frames LIST     frames to render instead of all (as glyphmotor-render)
  --scene FILE      a scene script instead of the embedded flight
  --city COUNT[:SEED]  the generated city of about COUNT triangles (k and
                    M allowed, up to 30M) instead, made in memory
  --size MODE       exact (default), fit or fill, as the player's --size
  --color MODE      16 (default), console or true, as the player's --color
  --terminal CxR    the terminal's size in cells (default 80x50)
  --glyphs MODE     half (default), quadrant, sextant or octant, as the
                    player's --glyphs; finer glyphs present once per frame
  --no-stages       no stage timing: frame times without the probe's cost
  --lanes KIND      vector width of every kernel (the clear, the span
                    walk, the vertex projection, the filters, the cells and
                    the terminal's row changes): scalar, sse2 or avx2
                    (default: the widest this processor runs; the pictures
                    and bytes are the same)
  --threads N       threads the large meshes' transform and draw are
                    spread over, 1 to 64 (default 1: no thread started;
                    the pictures and bytes are the same)
  --help            show this text
  --version         show the version
)";

// Sets one display setting from its value, or returns false for a value it does not know and
// leaves the setting as it was; the caller then prints displayOptionValues for the same option.
bool parseDisplayOption(const std::string& option, const std::string& v, glyph::tools::BenchSettings& settings) {
    using glyph::ColorMode;
    using glyph::SizeMode;
    if (option == "--size") {
        if (v == "exact") settings.size = SizeMode::Exact;
        else if (v == "fit") settings.size = SizeMode::Fit;
        else if (v == "fill") settings.size = SizeMode::Fill;
        else return false;
        return true;
    }
    if (option == "--glyphs") {
        if (v == "half") settings.glyphs = glyph::GlyphMode::Half;
        else if (v == "quadrant") settings.glyphs = glyph::GlyphMode::Quadrant;
        else if (v == "sextant") settings.glyphs = glyph::GlyphMode::Sextant;
        else if (v == "octant") settings.glyphs = glyph::GlyphMode::Octant;
        else return false;
        return true;
    }
    if (option == "--color") {
        if (v == "16") settings.color = ColorMode::Ansi16;
        else if (v == "console") settings.color = ColorMode::Console;
        else if (v == "true") settings.color = ColorMode::True;
        else return false;
        return true;
    }
    // Any option other than the three above is taken as --terminal, since main routes only these
    // four names here.
    const size_t x = v.find('x');
    if (x == std::string::npos) return false;
    // std::atoi reads the leading digits and stops at the first other character: "120x40" gives
    // 120 and 40, while "x40" gives 0 columns and is refused by the range check.
    const int columns = std::atoi(v.substr(0, x).c_str());
    const int rows = std::atoi(v.substr(x + 1).c_str());
    if (columns < 1 || columns > 1000 || rows < 1 || rows > 1000) return false;
    settings.terminalColumns = columns;
    settings.terminalRows = rows;
    return true;
}

// Names the same options as parseDisplayOption, with the terminal's text as the fall-through in
// both, so the two must change together.
const char* displayOptionValues(const std::string& option) {
    if (option == "--size") return "exact, fit or fill";
    if (option == "--color") return "16, console or true";
    if (option == "--glyphs") return "half, quadrant, sextant or octant";
    return "COLUMNSxROWS, each 1 to 1000";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glyph::tools;
    BenchSettings settings;
    bool json = false;
    // Arguments are taken left to right; a later option of the same kind overwrites an earlier
    // one, and the first bad one ends the program with status 2 before anything is rendered.
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument as the option's value, moving i past it so the loop does not
        // read it as an option; at the end of the list it returns false and leaves out unchanged.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "glyphmotor-bench " << glyph::kVersion << '\n';
            return 0;
        } else if (a == "--json") {
            json = true;
        } else if (a == "--no-stages") {
            settings.stages = false;
        } else if (a == "--presents") {
            // Only a single character from '0' to '9' passes, so "12" and "-1" are refused; the
            // digit's value is the count.
            if (!value(v) || v.size() != 1 || v[0] < '0' || v[0] > '9') {
                std::cerr << "glyphmotor-bench: --presents needs a whole number from 0 to 9\n";
                return 2;
            }
            settings.presentsPerFrame = v[0] - '0';
        } else if (a == "--frames") {
            if (!value(v)) {
                std::cerr << "glyphmotor-bench: --frames needs a value\n";
                return 2;
            }
            // The list's own parser reports what is wrong in error; only when that is empty are
            // its frames taken.
            FrameList list = parseFrameList(v);
            if (!list.error.empty()) {
                std::cerr << "glyphmotor-bench: " << list.error << '\n';
                return 2;
            }
            settings.frames = std::move(list.frames);
        } else if (a == "--size" || a == "--color" || a == "--terminal" || a == "--glyphs") {
            if (!value(v) || !parseDisplayOption(a, v, settings)) {
                std::cerr << "glyphmotor-bench: " << a << " takes " << displayOptionValues(a) << '\n';
                return 2;
            }
        } else if (a == "--lanes") {
            // The vector width is chosen here, at parse time, for the whole process rather than
            // stored in settings; lanesNamed refuses an unknown name and chooseLanes one this
            // processor cannot run.
            value(v);
            const auto lanes = glyph::simd::lanesNamed(v);
            if (!lanes || !glyph::simd::chooseLanes(*lanes)) {
                std::cerr << "glyphmotor-bench: --lanes needs scalar, sse2 or avx2, one this processor runs\n";
                return 2;
            }
        } else if (a == "--threads") {
            value(v);
            if (const auto refusal = glyph::parseThreadCount(v, settings.threads)) {
                std::cerr << "glyphmotor-bench: " << *refusal << '\n';
                return 2;
            }
        } else if (a == "--city") {
            bigscene::Settings city;
            // The text is parsed here only to refuse it early; runFlightBench parses the stored
            // text again to build the city. A returned message means a refusal.
            if (!value(settings.city) || bigscene::parseSettings(settings.city, city)) {
                std::cerr << "glyphmotor-bench: --city takes COUNT or COUNT:SEED, " << bigscene::kLeastTriangles
                          << " to " << bigscene::kMostTriangles << " triangles\n";
                return 2;
            }
        } else if (a == "--scene") {
            // An empty name is refused, since runFlightBench takes an empty scenePath to mean the
            // embedded flight.
            if (!value(settings.scenePath) || settings.scenePath.empty()) {
                std::cerr << "glyphmotor-bench: --scene needs a file name\n";
                return 2;
            }
        } else {
            std::cerr << "glyphmotor-bench: unknown option '" << a << "' (see --help)\n";
            return 2;
        }
    }

    BenchResult result;
    // A scene that cannot be loaded or built is reported with runFlightBench's own message and
    // ends with status 2, as bad options do.
    if (const std::string message = runFlightBench(settings, result); !message.empty()) {
        std::cerr << message << '\n';
        return 2;
    }
    // computeFigures reads the settings as well as the result, so these must be the same settings
    // the run used.
    const BenchFigures figures = computeFigures(settings, result);
    // Chosen in the same order runFlightBench picks its scene (the city first, then a scene file,
    // then the embedded flight), so the name matches what was measured.
    const std::string scene = !settings.city.empty()         ? "the city of " + settings.city
                              : settings.scenePath.empty() ? "the embedded flight"
                                                           : settings.scenePath;
    // Either form goes alone to standard output; every error above goes to standard error.
    std::cout << (json ? formatJson(figures, scene) : formatTable(figures, scene));
    return 0;
}
