// The player's command line, parsed before the terminal is touched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/glyph_tables.h"
#include "console/picture_plan.h"
#include "platform/terminal_pixels.h"

namespace glyph {

// --pixels: real pixels through a terminal graphics protocol.
enum class PixelMode { Off, Auto, Sixel, Kitty };

struct PlayerOptions {
    std::string scenePath;  // empty: the embedded flight
    std::string musicPath;  // empty: the default file in the current folder
    bool music = true;
    bool builtInMusic = false;  // --music builtin: the player's own piece
    int32_t startFrame = 0;   // -1: --start was given something that is no frame number
    std::string startText;    // --start's value as typed, for its refusal
    SizeMode size = SizeMode::Auto;
    ColorMode color = ColorMode::Auto;
    // The spinning triangles: nothing keeps what the scene says.
    std::optional<bool> overlay;
    // The free camera instead of the plain flight, where any key ends it.
    bool explore = false;
    // Where the explore mode writes what it showed as a scene script; empty: nowhere.
    std::string recordPath;
    // A 3D model to import and explore instead of a scene script.
    std::string modelPath;
    // Nothing: auto, chosen from what the terminal is known to draw.
    std::optional<GlyphMode> glyphs;
    // Threads a frame's large meshes are spread over; 0: defaultThreadCount().
    int32_t threads = 0;
    PixelMode pixels = PixelMode::Off;
};

enum class ParseOutcome { Play, Help, Version, Error };

struct ParsedCommandLine {
    ParseOutcome outcome = ParseOutcome::Play;
    PlayerOptions options;
    std::string error;  // one line, for Error
};

ParsedCommandLine parsePlayerOptions(int argc, const char* const* argv);

std::string playerUsage();
// The line that follows a command-line error instead of the whole usage.
std::string usageHint();

// Why the start frame cannot be played in a scene of this frame limit (it
// is no frame number, or past the scene's last frame), or nothing; checked
// once the scene is known, before the terminal is touched, so the refusal
// names the scene's own range.
std::optional<std::string> startRefusal(const PlayerOptions& options, int32_t frameLimit);

// auto: 24-bit console colours where the terminal says it has 24-bit colour
// (COLORTERM is truecolor or 24bit), the terminal's 16 colours otherwise.
ColorMode resolveColorMode(ColorMode requested, const char* colorTerm);

// auto: sextants where the terminal is one known to draw the block
// sextants itself rather than from a font (TERM_PROGRAM or TERM names it),
// the half block everywhere else. Either variable may be missing (null).
// The terminal's XTVERSION answer, where it gave one, counts as well.
GlyphMode resolveGlyphMode(std::optional<GlyphMode> requested, const char* termProgram, const char* term,
                           const char* terminalVersion = nullptr);

// The protocol of a picture in pixels: the one asked for, or for auto the
// one the terminal says it draws (kitty graphics first, then sixels);
// nothing for off, or for auto on a terminal that draws neither.
std::optional<PixelProtocol> resolvePixelProtocol(PixelMode requested, bool terminalSixel, bool terminalKitty);

}  // namespace glyph
