// glyphmotor-render: frames of the flight as files, rendered offline by the
// player's own code over the fake platform (no console, clock or sound).
#include <iostream>
#include <string>
#include <vector>

#include "tools/render/interrupted_output.h"
#include "tools/render/progress_line.h"
#include "tools/render/render_options.h"
#include "tools/render/render_run.h"

int main(int argc, char** argv) {
    using namespace glyph::tools;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseRenderOptions(args);
    if (parsed.options.help) {
        std::cout << renderUsage();
        return kExitDone;
    }
    if (parsed.options.version) {
        std::cout << renderVersion();
        return kExitDone;
    }
    if (!parsed.error.empty()) {
        std::cerr << "glyphmotor-render: " << parsed.error << '\n';
        return kExitUsage;
    }
    removeTemporaryFilesWhenInterrupted();
    return runRender(parsed.options, std::cerr, ProgressLine::wanted());
}
