// Parsing of glyphmotor-import's arguments; every fault is one message.
#include "import_options.h"

#include <cstdio>

namespace import {

namespace {

// "A-B" with 0 <= A <= B <= 100000000.
bool parseFrameRange(const std::string& text, std::pair<int32_t, int32_t>& range) {
    long long first = -1, last = -1;
    int used = 0;
    if (std::sscanf(text.c_str(), "%lld-%lld%n", &first, &last, &used) != 2) return false;
    if (used != static_cast<int>(text.size())) return false;
    if (first < 0 || last < first || last > 100000000) return false;
    range = {static_cast<int32_t>(first), static_cast<int32_t>(last)};
    return true;
}

}  // namespace

ImportOptions parseImportOptions(const std::vector<std::string>& args, std::string& error) {
    ImportOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "-o" || arg == "--camera" || arg == "--flash") {
            if (!hasValue) {
                error = arg + " needs a value";
                return options;
            }
            const std::string& value = args[++i];
            if (arg == "-o") {
                options.output = value;
            } else if (arg == "--camera") {
                options.cameraName = value;
            } else {
                std::pair<int32_t, int32_t> range;
                if (!parseFrameRange(value, range)) {
                    error = "--flash wants FIRST-LAST frames, e.g. 100-120: " + value;
                    return options;
                }
                options.flashes.push_back(range);
            }
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return options;
        } else if (options.input.empty()) {
            options.input = arg;
        } else {
            error = "more than one input file: " + arg;
            return options;
        }
    }
    if (options.help || options.version) return options;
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
  --flash A-B       a white flash on frames A to B; may be repeated
  -h, --help        this text
  --version         the version

Without a camera the flight orbits the model once in 20 seconds. The scale
chosen, the camera's error against the source and the frame count are
printed. Exit status: 0 done, 2 for a bad command line or a model that
cannot be imported (one line "INPUT: reason"), 1 when the script cannot be
written.
)";
}

}  // namespace import
