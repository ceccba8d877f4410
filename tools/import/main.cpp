// glyphmotor-import: a model file with an animated camera in, a scene
// script that plays out.
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "glyph_version.h"
#include "import_options.h"
#include "import_run.h"
#include "memory_ceiling.h"

// Assimp's readers leak what they had built when they give up on a bad file;
// under LeakSanitizer those leaks are the library's, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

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
    // A write past a file-size limit fails with its reason instead of ending
    // the process with a partial file beside the output.
    std::signal(SIGXFSZ, SIG_IGN);
    import::limitAddressSpace();
    try {
        return import::runImport(options, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << options.input << ": needs more memory than the importer allows\n";
        return import::kExitBadInput;
    }
}
