// Command line of glyphmotor-render: which frames, from which scene, into
// which output format and folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/glyph_tables.h"
#include "console/picture_plan.h"
#include "tools/render/console_picture.h"

namespace glyph::tools {

enum class OutputFormat { Raw, Png, Sheet, Gif, Ansi, Cast };

struct RenderOptions {
    std::vector<int32_t> frames;  // ascending, no repeats
    OutputFormat format = OutputFormat::Png;
    std::string outDir;
    std::string scenePath;  // empty: the embedded flight
    std::string name;       // file name of a sheet or GIF inside outDir
    Phase phase = Phase::Blend;
    int32_t scale = 0;  // screen pixels per frame pixel; set per format when not given
    int32_t columns = 10;
    bool hires = false;
    std::optional<bool> overlay;  // nothing: as the scene says
    GlyphMode glyphs = GlyphMode::Half;
    ColorMode color = ColorMode::Ansi16;  // ansi and cast: Ansi16, Console or True
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    RenderOptions options;
    std::string error;  // names the problem; empty when the line is usable
};

// Arguments without the program name.
ParsedOptions parseRenderOptions(const std::vector<std::string>& args);

std::string renderUsage();
std::string renderVersion();

}  // namespace glyph::tools
