// Command-line parsing: every option is checked before anything else runs,
// so a mistake costs the user one line of text, never a broken terminal.
// Options that take a value accept it as the next argument or after '='
// (--start 100, --start=100), as people type them.
#include "app/player_options.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "app/explore_keys.h"
#include "app/flight.h"
#include "app/music_stream.h"
#include "raster/render_workers.h"
#include "scene/timeline_check.h"

namespace glyph {

namespace {

// The exact value of --music that selects the built-in soundtrack; the comparison is
// case-sensitive, so "Builtin" is taken as a file name.
constexpr std::string_view kBuiltInMusicName = "builtin";

// A frame number as typed: digits only. Values past any scene's frames are
// kept as kMaxTimelineFrame, so the refusal can name the scene's own range.
bool parseFrame(std::string_view text, int32_t& frame) {
    // An empty value, as in --start=, is no frame number; the --start setter then stores -1.
    if (text.empty()) return false;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // Clamping after every digit keeps value at most kMaxTimelineFrame, so a long run of
        // digits stops growing instead of overflowing; twenty nines end as kMaxTimelineFrame,
        // which startRefusal then refuses with the scene's range.
        value = std::min<int64_t>(value * 10 + (c - '0'), kMaxTimelineFrame);
    }
    // value is at most kMaxTimelineFrame here, and frame is written only on success.
    frame = static_cast<int32_t>(value);
    return true;
}

// On an unknown word mode is left untouched and false is returned, so the setter can quote the
// word in its refusal.
bool parseSize(std::string_view text, SizeMode& mode) {
    if (text == "auto") mode = SizeMode::Auto;
    else if (text == "exact") mode = SizeMode::Exact;
    else if (text == "fit") mode = SizeMode::Fit;
    else if (text == "fill") mode = SizeMode::Fill;
    else return false;
    return true;
}

// Same scheme as parseSize; "16" and "true" are matched as whole words, not as numbers or
// booleans.
bool parseColor(std::string_view text, ColorMode& mode) {
    if (text == "auto") mode = ColorMode::Auto;
    else if (text == "16") mode = ColorMode::Ansi16;
    else if (text == "console") mode = ColorMode::Console;
    else if (text == "true") mode = ColorMode::True;
    else return false;
    return true;
}

// Stores a value into the options, or returns why it cannot (one line).
using ValueSetter = std::optional<std::string> (*)(std::string_view value, PlayerOptions& options);

// Appended piecewise: GCC 12 inlines `"\"" + std::string` into a copy it
// then wrongly warns may overlap (-Wrestrict, in a Release build).
std::string quoted(std::string_view value) {
    std::string text = "\"";
    text += value;
    text += '"';
    return text;
}

// Pairs an option that takes a value with the setter that stores it; findValueOption matches the
// name exactly.
struct ValueOption {
    std::string_view name;
    ValueSetter set;
};

// The captureless lambdas convert to the ValueSetter pointer. Options without a value (--help, -h,
// --version, --no-music, --explore) are not listed here; parsePlayerOptions handles them itself. A
// repeated option runs its setter again, so the last value wins.
const ValueOption kValueOptions[] = {
    {"--scene",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         // Only --scene, --music and --record refuse an empty value outright; the word options
         // refuse it through quoted(""), and --start stores -1.
         if (value.empty()) return "--scene needs a file name";
         options.scenePath = value;
         return std::nullopt;
     }},
    {"--music",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         if (value.empty()) return "--music needs a file name or builtin";
         // A file of that name is reached as ./builtin.
         options.builtInMusic = value == kBuiltInMusicName;
         // Clearing musicPath for builtin, and builtInMusic for a file name, lets a later --music
         // undo an earlier one in either direction.
         options.musicPath = options.builtInMusic ? std::string() : std::string(value);
         return std::nullopt;
     }},
    {"--start",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         // Kept even when the value parses, so startRefusal can quote exactly what was typed,
         // including digits clamped by parseFrame.
         options.startText = value;
         // Not a number: refused with the scene's range once it is known.
         if (!parseFrame(value, options.startFrame)) options.startFrame = -1;
         return std::nullopt;
     }},
    {"--size",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         if (parseSize(value, options.size)) return std::nullopt;
         return "--size takes auto, exact, fit or fill, not " + quoted(value);
     }},
    {"--color",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         if (parseColor(value, options.color)) return std::nullopt;
         return "--color takes auto, 16, console or true, not " + quoted(value);
     }},
    {"--record",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         if (value.empty()) return "--record needs a file name";
         options.recordPath = value;
         // Recording needs the free camera, so --record turns explore on by itself.
         options.explore = true;
         return std::nullopt;
     }},
    {"--glyphs",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         // "auto" empties the optional rather than storing a mode, so resolveGlyphMode decides
         // later; it also undoes an earlier explicit --glyphs.
         if (value == "auto") options.glyphs.reset();
         else if (value == "half") options.glyphs = GlyphMode::Half;
         else if (value == "quadrant") options.glyphs = GlyphMode::Quadrant;
         else if (value == "sextant") options.glyphs = GlyphMode::Sextant;
         else if (value == "octant") options.glyphs = GlyphMode::Octant;
         else return "--glyphs takes auto, half, quadrant, sextant or octant, not " + quoted(value);
         return std::nullopt;
     }},
    {"--threads",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         // parseThreadCount decides the accepted range and the wording of its refusal, returned in
         // the same optional form.
         return parseThreadCount(std::string(value), options.threads);
      }},
    {"--pixels",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         if (value == "off") options.pixels = PixelMode::Off;
         else if (value == "auto") options.pixels = PixelMode::Auto;
         else if (value == "sixel") options.pixels = PixelMode::Sixel;
         else if (value == "kitty") options.pixels = PixelMode::Kitty;
         else return "--pixels takes sixel, kitty, auto or off, not " + quoted(value);
         return std::nullopt;
     }},
    {"--overlay",
     [](std::string_view value, PlayerOptions& options) -> std::optional<std::string> {
         // Only the lowercase words on and off are taken.
         if (value != "on" && value != "off") return "--overlay takes on or off, not " + quoted(value);
         // Either value fills the optional, which overrides the scene's own setting; left empty,
         // the scene decides.
         options.overlay = value == "on";
         return std::nullopt;
     }},
};

// A linear scan over the ten entries with an exact match, so no abbreviation such as --sta is
// accepted.
const ValueOption* findValueOption(std::string_view name) {
    for (const ValueOption& option : kValueOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The result carries default options, not those parsed so far; callers only read error for this
// outcome.
ParsedCommandLine failure(std::string message) {
    ParsedCommandLine parsed;
    parsed.outcome = ParseOutcome::Error;
    parsed.error = std::move(message);
    return parsed;
}

}  // namespace

// musicFileName and the explore keys text are spliced in, so the help follows those values.
std::string playerUsage() {
    return "Usage: glyphmotor [options] [MODEL]\n"
           "\n"
           "Plays a 3D flythrough in the terminal. Any key ends it; Ctrl-Z suspends\n"
           "it and fg brings it back. With --explore, or a 3D model (glTF, GLB, OBJ,\n"
           "FBX, DAE, PLY or STL, imported as glyphmotor-import does), the keys steer\n"
           "a free camera instead.\n"
           "\n"
           "  --scene FILE      play this scene script instead of the embedded flight\n"
           "  --music FILE      play this Ogg Vorbis file as the music; a file that is\n"
           "                    missing, unreadable or no Ogg Vorbis is refused\n"
           "                    (default: \"" +
           std::string(musicFileName) +
           "\"\n"
           "                    in the current folder; without it the embedded\n"
           "                    flight plays the player's own soundtrack, a scene\n"
           "                    from a file plays in silence)\n"
           "  --music builtin   play the player's own soundtrack, composed for the\n"
           "                    embedded flight (a file named builtin: ./builtin)\n"
           "  --no-music        play without music\n"
           "  --start FRAME     begin at this frame, 25 a second (the flight has 7200)\n"
           "  --size MODE       auto (default): exact on an 80 x 50 terminal, fit on\n"
           "                    any other; exact: 80 x 50 cells at the top left; fit:\n"
           "                    the whole picture scaled down to a smaller terminal,\n"
           "                    centred on black on a larger one; fill: a sharper\n"
           "                    picture up to 320 x 200 cells on a larger terminal\n"
           "  --color MODE      auto (default): console when COLORTERM is truecolor or\n"
           "                    24bit, 16 otherwise; 16: the terminal's own 16 colours;\n"
           "                    console: the classic console colours in 24-bit, the\n"
           "                    same under every theme; true: the picture's own 24-bit\n"
           "                    colours, no dither\n"
           "  --glyphs MODE     auto (default): sextant on terminals known to draw\n"
           "                    them, half otherwise; half: two pixels a cell; quadrant,\n"
           "                    sextant, octant: 2 x 2, 2 x 3 or 2 x 4 finer pixels a\n"
           "                    cell, in two colours chosen per cell, no dither\n"
           "  --pixels MODE     off (default): cells; sixel, kitty: the picture in real\n"
           "                    pixels through that graphics protocol, at the\n"
           "                    terminal's cell size up to 320 x 400, centred (cells\n"
           "                    as above where the terminal does not give its cell\n"
           "                    size); auto: kitty or sixel where the terminal says\n"
           "                    it draws them (asked once, 150 ms at most), cells\n"
           "                    otherwise\n"
           "  --overlay on|off  show or hide the three spinning triangles (default: as\n"
           "                    the scene says; on for the embedded flight)\n"
           "  --threads N       threads that share the drawing of large models, 1 to\n"
           "                    64 (default 1, no thread started); the pictures are\n"
           "                    the same for every count\n"
           "  --explore         steer the camera with the keys below; q or Esc ends\n"
           "  --record FILE     explore, and write what was shown as a scene script\n"
           "                    that --scene plays back\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "\n"
           "An option's value may also follow an equals sign: --start=411.\n"
           "\n"
           "Keys while exploring:\n" +
           exploreKeysUsage();
}

std::string usageHint() { return "Try 'glyphmotor --help' for more information."; }

// Arguments are read left to right and parsing stops at the first error, --help or --version:
// "--help --bogus" shows help, while "--bogus --help" fails.
ParsedCommandLine parsePlayerOptions(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    PlayerOptions& options = parsed.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An argument that does not begin with '-' is the model. An empty argument falls through
        // to the lookup below and is refused as an unknown option with an empty name; a lone "-"
        // is refused likewise.
        if (!arg.empty() && arg[0] != '-') {
            if (!options.modelPath.empty()) return failure("one model at a time, not " + quoted(arg));
            options.modelPath = arg;
            // A model is only explored, so it turns explore on.
            options.explore = true;
            continue;
        }
        // Only arguments beginning with "--" are split at '=': "--start=100" gives name --start
        // and value 100, while "-h=x" is looked up whole and refused as unknown.
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const ValueOption* valueOption = findValueOption(name);
        if (valueOption == nullptr) {
            const bool known = name == "--help" || name == "-h" || name == "--version" || name == "--no-music" ||
                               name == "--explore";
            if (!known) return failure("unknown option " + std::string(name));
            // A flag written with '=', such as --explore=yes, is refused rather than having its
            // value ignored.
            if (equals != std::string_view::npos) return failure(std::string(name) + " takes no value");
            if (name == "--no-music") {
                options.music = false;
                continue;
            }
            if (name == "--explore") {
                options.explore = true;
                continue;
            }
            // Help and version return at once, so later arguments are never checked.
            parsed.outcome = name == "--version" ? ParseOutcome::Version : ParseOutcome::Help;
            return parsed;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else {
            // Without '=', the next argument is taken whatever it looks like: "--scene --explore"
            // plays a scene file named --explore.
            if (i + 1 >= argc) return failure(std::string(name) + " needs a value");
            value = argv[++i];
        }
        // The setter's one-line refusal becomes the error of the whole parse.
        if (auto refusal = valueOption->set(value, options)) return failure(std::move(*refusal));
    }
    // Checked after the loop, so the model and --scene are refused together in either order.
    if (!options.modelPath.empty() && !options.scenePath.empty())
        return failure("a model and --scene " + options.scenePath + " cannot be played together");
    return parsed;
}

// An explicit mode is returned unchanged. For auto an unset variable (null) gives Ansi16, and the
// comparison is exact, so "TrueColor" also gives Ansi16.
ColorMode resolveColorMode(ColorMode requested, const char* colorTerm) {
    if (requested != ColorMode::Auto) return requested;
    if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0))
        return ColorMode::Console;
    return ColorMode::Ansi16;
}

// Frames 0 to frameLimit - 1 are accepted; with a limit of 7200, --start 7200 is refused as "from
// 0 to 7199".
std::optional<std::string> startRefusal(const PlayerOptions& options, int32_t frameLimit) {
    if (options.startFrame >= 0 && options.startFrame < frameLimit) return std::nullopt;
    // A non-negative frame with no typed text is the default 0, which is refused only when the
    // limit is 0 or less, and is then shown as the number. Otherwise the text is quoted as typed,
    // so an empty --start= shows as "".
    const std::string typed =
        options.startFrame >= 0 && options.startText.empty() ? std::to_string(options.startFrame) : options.startText;
    return "--start takes a frame number from 0 to " + std::to_string(frameLimit - 1) +
           " (the scene's last frame), not " + quoted(typed);
}

}  // namespace glyph

namespace glyph {

namespace {

// Null-safe prefix test; substr stops at the text's end, so a text shorter than the prefix
// compares unequal.
bool startsWith(const char* text, std::string_view prefix) {
    return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

}  // namespace

// Terminals that draw block elements and sextants as shapes of their own
// cells, so no font can leave them out or misalign them.
// XTVERSION names them as "kitty(0.26.5)", "WezTerm 20230712-...",
// "foot(1.16.2)", "ghostty 1.0.1".
GlyphMode resolveGlyphMode(std::optional<GlyphMode> requested, const char* termProgram, const char* term,
                           const char* terminalVersion) {
    // An explicit --glyphs wins; the environment is consulted only when none was given.
    if (requested) return *requested;
    // TERM_PROGRAM must match a name exactly, while TERM and the XTVERSION answer are matched by
    // prefix, so TERM values such as foot-extra also count as foot.
    const bool known = (termProgram != nullptr && (std::strcmp(termProgram, "WezTerm") == 0 ||
                                                   std::strcmp(termProgram, "ghostty") == 0)) ||
                       startsWith(term, "xterm-kitty") || startsWith(term, "foot") ||
                       startsWith(term, "xterm-ghostty") || startsWith(terminalVersion, "kitty(") ||
                       startsWith(terminalVersion, "WezTerm ") || startsWith(terminalVersion, "foot(") ||
                       startsWith(terminalVersion, "ghostty ");
    return known ? GlyphMode::Sextant : GlyphMode::Half;
}

std::optional<PixelProtocol> resolvePixelProtocol(PixelMode requested, bool terminalSixel, bool terminalKitty) {
    switch (requested) {
        // An explicit protocol is returned without looking at what the terminal said it draws.
        case PixelMode::Sixel: return PixelProtocol::Sixel;
        case PixelMode::Kitty: return PixelProtocol::Kitty;
        case PixelMode::Auto:
            // When the terminal reports both protocols, kitty graphics is preferred.
            if (terminalKitty) return PixelProtocol::Kitty;
            if (terminalSixel) return PixelProtocol::Sixel;
            return std::nullopt;
        case PixelMode::Off: break;
    }
    return std::nullopt;
}

}  // namespace glyph
