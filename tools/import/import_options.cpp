// Parsing of glyphmotor-import's arguments; every fault is one message.
#include "import_options.h"

#include <cstdio>

namespace import {

namespace {

// "A-B" with 0 <= A <= B <= 100000000.
bool parseFrameRange(const std::string& text, std::pair<int32_t, int32_t>& range) {
    long long first = -1, last = -1;
    int used = 0;
    // %n stores the count of characters consumed and is not counted in sscanf's return, so 2 means
    // both numbers were read; "100-120" gives first 100, last 120, used 7.
    if (std::sscanf(text.c_str(), "%lld-%lld%n", &first, &last, &used) != 2) return false;
    // Trailing text such as "100-120x" leaves used at 7 of 8 characters and is refused.
    if (used != static_cast<int>(text.size())) return false;
    // The upper bound on last keeps both ends within int32_t for the narrowing below; a leading
    // minus such as "-5-7" gives a negative first and is refused.
    if (first < 0 || last < first || last > 100000000) return false;
    range = {static_cast<int32_t>(first), static_cast<int32_t>(last)};
    return true;
}

// A whole number of seconds, 1 to 3600.
bool parseSeconds(const std::string& text, int32_t& seconds) {
    long long value = 0;
    int used = 0;
    // The same full-consumption test as the frame range, so "12s" is refused.
    if (std::sscanf(text.c_str(), "%lld%n", &value, &used) != 1 || used != static_cast<int>(text.size())) return false;
    if (value < 1 || value > 3600) return false;
    seconds = static_cast<int32_t>(value);
    return true;
}

// Pixels, above 0 and at most 100.
bool parsePixels(const std::string& text, double& pixels) {
    double value = 0.0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%lf%n", &value, &used) != 1 || used != static_cast<int>(text.size())) return false;
    // Negated comparisons also refuse NaN, which %lf reads from text like "nan", because every
    // comparison with NaN is false.
    if (!(value > 0.0) || !(value <= 100.0)) return false;
    pixels = value;
    return true;
}

}  // namespace

// Reads left to right and stops at the first fault, returning the options filled so far with error
// set; help and version may already be true then, and main checks them before error.
ImportOptions parseImportOptions(const std::vector<std::string>& args, std::string& error) {
    ImportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The next argument is taken as the value even when it starts with a dash, so "-o
        // --camera" names an output file called --camera.
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "-o" || arg == "--camera" || arg == "--flash" || arg == "--seconds" || arg == "--max-error") {
            if (!hasValue) {
                error = arg + " needs a value";
                return options;
            }
            // Advancing i consumes the value, so the loop never reads it as an argument of its
            // own.
            const std::string& value = args[++i];
            if (arg == "-o") {
                options.output = value;
            } else if (arg == "--camera") {
                options.cameraName = value;
            } else if (arg == "--seconds") {
                if (!parseSeconds(value, options.stillSeconds)) {
                    error = "--seconds wants whole seconds from 1 to 3600: " + value;
                    return options;
                }
            } else if (arg == "--max-error") {
                if (!parsePixels(value, options.maxViewError)) {
                    error = "--max-error wants pixels above 0 and at most 100: " + value;
                    return options;
                }
            } else {
                // Only --flash reaches this branch; each occurrence appends, so repeated flashes
                // keep their command-line order.
                std::pair<int32_t, int32_t> range;
                if (!parseFrameRange(value, range)) {
                    error = "--flash wants FIRST-LAST frames, e.g. 100-120: " + value;
                    return options;
                }
                options.flashes.push_back(range);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            // Any other argument starting with a dash, a lone "-" included, is refused before it
            // could be taken as the input.
            error = "unknown option " + arg;
            return options;
        } else if (options.input.empty()) {
            // The first non-option argument is the input wherever it stands among the options.
            options.input = arg;
        } else {
            error = "more than one input file: " + arg;
            return options;
        }
    }
    // Help and version need neither input nor output, so the required-argument checks are skipped.
    if (options.help || options.version) return options;
    // When both are missing, only the input's message is given.
    if (options.input.empty()) error = "no input model given";
    else if (options.output.empty()) error = "no output script given (-o SCRIPT)";
    return options;
}

const char* importUsage() {
    return R"(Usage: glyphmotor-import INPUT -o SCRIPT [options]

Turns a model file with an animated camera (glTF .gltf/.glb, OBJ with MTL,
FBX, COLLADA, PLY, STL: whatever Assimp reads) into a scene script that
glyphmotor-render and the player's --scene option play.

  -o SCRIPT         the scene script to write (replaced only when complete)
  --camera NAME     the camera to fly (default: the file's first camera)
  --seconds N       length of the shot when the camera never moves (default 10)
  --max-error PX    largest view error accepted, in picture pixels (default 0.5)
  --flash A-B       a white flash on frames A to B; may be repeated
  -h, --help        this text
  --version         the version

Without a camera the flight circles the model once in 20 seconds, level,
from above. Every frame is checked against the source's own camera: model
points must land within --max-error pixels of where the source camera puts
them in the 80 x 100 picture (the source's vertical field of view spans the
picture's height). The scale, the frame count and that view error are
printed. Exit status: 0 done, 2 for a bad command line or a model that
cannot be imported (one line "INPUT: reason"), 1 when the script cannot be
written.
)";
}

}  // namespace import
