// Command-line parsing: every option is checked before anything else runs,
// so a mistake costs the user one line of text, never a broken terminal.
#include "app/player_options.h"

#include <cstring>
#include <string_view>

#include "app/flight.h"
#include "app/music_stream.h"
#include "scene/timeline_check.h"

namespace glyph {

namespace {

bool parseFrame(std::string_view text, int32_t& frame) {
    if (text.empty() || text.size() > 9) return false;
    int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value >= kMaxTimelineFrame) return false;
    frame = value;
    return true;
}

bool parseSize(std::string_view text, SizeMode& mode) {
    if (text == "auto") mode = SizeMode::Auto;
    else if (text == "exact") mode = SizeMode::Exact;
    else if (text == "fit") mode = SizeMode::Fit;
    else if (text == "fill") mode = SizeMode::Fill;
    else return false;
    return true;
}

bool parseColor(std::string_view text, ColorMode& mode) {
    if (text == "auto") mode = ColorMode::Auto;
    else if (text == "16") mode = ColorMode::Ansi16;
    else if (text == "console") mode = ColorMode::Console;
    else if (text == "true") mode = ColorMode::True;
    else return false;
    return true;
}

ParsedCommandLine failure(std::string message) {
    ParsedCommandLine parsed;
    parsed.outcome = ParseOutcome::Error;
    parsed.error = std::move(message);
    return parsed;
}

}  // namespace

std::string playerUsage() {
    return "Usage: glyphmotor [options]\n"
           "\n"
           "Plays a 3D flythrough in the terminal. Any key ends it.\n"
           "\n"
           "  --scene FILE      play this scene script instead of the embedded flight\n"
           "  --music FILE      the music (default: \"" +
           std::string(musicFileName) +
           "\" in the current folder)\n"
           "  --no-music        play without music\n"
           "  --start FRAME     begin at this frame, 25 a second (the flight has 7200)\n"
           "  --size MODE       auto (default): exact when the terminal holds 80 x 50\n"
           "                    cells, fit when it does not; exact: 80 x 50 cells at the\n"
           "                    top left; fit: the whole picture scaled down to the\n"
           "                    terminal; fill: a sharper picture up to 320 x 200 cells\n"
           "                    on a larger terminal\n"
           "  --color MODE      auto (default): console when COLORTERM is truecolor or\n"
           "                    24bit, 16 otherwise; 16: the terminal's own 16 colours;\n"
           "                    console: the classic console colours in 24-bit, the\n"
           "                    same under every theme; true: the picture's own 24-bit\n"
           "                    colours, no dither\n"
           "  --overlay on|off  show or hide the three spinning triangles (default: as\n"
           "                    the scene says; on for the embedded flight)\n"
           "  --help            show this text\n"
           "  --version         show the version\n";
}

ParsedCommandLine parsePlayerOptions(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    PlayerOptions& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            parsed.outcome = ParseOutcome::Help;
            return parsed;
        }
        if (arg == "--version") {
            parsed.outcome = ParseOutcome::Version;
            return parsed;
        }
        if (arg == "--no-music") {
            options.music = false;
            continue;
        }
        const bool takesValue =
            arg == "--scene" || arg == "--music" || arg == "--start" || arg == "--size" || arg == "--color" ||
            arg == "--overlay";
        if (!takesValue) return failure("unknown option " + std::string(arg));
        if (i + 1 >= argc) return failure(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        if (arg == "--scene") {
            if (value.empty()) return failure("--scene needs a file name");
            options.scenePath = value;
        } else if (arg == "--music") {
            if (value.empty()) return failure("--music needs a file name");
            options.musicPath = value;
        } else if (arg == "--start") {
            if (!parseFrame(value, options.startFrame))
                return failure("--start takes a frame number from 0 to " + std::to_string(kMaxTimelineFrame - 1) +
                               ", not \"" + std::string(value) + "\"");
        } else if (arg == "--size") {
            if (!parseSize(value, options.size))
                return failure("--size takes auto, exact, fit or fill, not \"" + std::string(value) + "\"");
        } else if (arg == "--overlay") {
            if (value != "on" && value != "off")
                return failure("--overlay takes on or off, not \"" + std::string(value) + "\"");
            options.overlay = value == "on";
        } else if (!parseColor(value, options.color)) {
            return failure("--color takes auto, 16, console or true, not \"" + std::string(value) + "\"");
        }
    }
    return parsed;
}

ColorMode resolveColorMode(ColorMode requested, const char* colorTerm) {
    if (requested != ColorMode::Auto) return requested;
    if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColorMode::Console;
    return ColorMode::Ansi16;
}

std::optional<std::string> startRefusal(const PlayerOptions& options, int32_t frameLimit) {
    if (options.startFrame < frameLimit) return std::nullopt;
    return "--start " + std::to_string(options.startFrame) + " is past the scene's last frame, " +
           std::to_string(frameLimit - 1);
}

}  // namespace glyph
