// One import from the parsed options to the written script.
#pragma once

#include <ostream>

#include "import_options.h"

namespace import {

constexpr int kExitDone = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadInput = 2;

int runImport(const ImportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace import
