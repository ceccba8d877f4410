// The player's own 80 x 50 screen buffer: created, made active, titled and
// its window maximised.
#pragma once

#include <cstdint>

#include "platform/console_api.h"

namespace glyph {

constexpr int32_t kConsoleColumns = 80;
constexpr int32_t kConsoleRows = 50;
constexpr int32_t kConsoleCells = kConsoleColumns * kConsoleRows;

HANDLE openConsole(const char* title);

}  // namespace glyph
