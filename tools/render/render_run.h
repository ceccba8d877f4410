// One run of glyphmotor-render: load (and for a file, validate) the scene,
// render the chosen frames in increasing order and hand each to the output
// format's writer.
#pragma once

#include <ostream>

#include "tools/render/render_options.h"

namespace glyph::tools {

enum ExitStatus : int { kExitDone = 0, kExitWriteFailed = 1, kExitUsage = 2 };

// Messages go to `errors`; the progress line, when wanted, to standard error.
int runRender(const RenderOptions& options, std::ostream& errors, bool showProgress);

}  // namespace glyph::tools
