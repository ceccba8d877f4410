// glyphmotor-import: a model file with an animated camera in, a scene
// script that plays out.
#include <iostream>
#include <string>
#include <vector>

#include "glyph_version.h"
#include "import_options.h"
#include "import_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const import::ImportOptions options = import::parseImportOptions(args, error);
    if (options.help) {
        std::cout << import::importUsage();
        return import::kExitDone;
    }
    if (options.version) {
        std::cout << "glyphmotor-import " << glyph::kVersion << '\n';
        return import::kExitDone;
    }
    if (!error.empty()) {
        std::cerr << "glyphmotor-import: " << error << '\n';
        return import::kExitBadInput;
    }
    return import::runImport(options, std::cout, std::cerr);
}
