// The player's command line, parsed before the terminal is touched.
#pragma once

#include <cstdint>
#include <string>

#include "console/picture_plan.h"

namespace glyph {

struct PlayerOptions {
    std::string scenePath;  // empty: the embedded flight
    std::string musicPath;  // empty: the default file in the current folder
    bool music = true;
    int32_t startFrame = 0;
    SizeMode size = SizeMode::Auto;
    ColorMode color = ColorMode::Auto;
};

enum class ParseOutcome { Play, Help, Version, Error };

struct ParsedCommandLine {
    ParseOutcome outcome = ParseOutcome::Play;
    PlayerOptions options;
    std::string error;  // one line, for Error
};

ParsedCommandLine parsePlayerOptions(int argc, const char* const* argv);

std::string playerUsage();

// auto: 24-bit console colours where the terminal says it has 24-bit colour
// (COLORTERM is truecolor or 24bit), the terminal's 16 colours otherwise.
ColorMode resolveColorMode(ColorMode requested, const char* colorTerm);

}  // namespace glyph
