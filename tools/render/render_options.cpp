// Options take their value as the next argument or after '='. Every check
// that can be made without rendering is made here, so a bad line fails at
// once instead of after minutes of frames.
#include "tools/render/render_options.h"

#include <optional>

#include "glyph_version.h"
#include "raster/render_workers.h"
#include "tools/render/contact_sheet.h"
#include "tools/render/frame_list.h"

namespace glyph::tools {

namespace {

// The messages in applyValue spell out 16 and 1000, so they must change together with these
// bounds.
constexpr int32_t kMaxScale = 16;
constexpr int32_t kMaxColumns = 1000;
constexpr int64_t kMaxSheetPixels = 50'000'000;  // 150 MB of RGB in memory

// Only plain decimal digits are accepted: signs, spaces and an empty string are refused, but
// leading zeros are not, so 007 gives 7.
std::optional<int32_t> smallNumber(const std::string& text, int32_t low, int32_t high) {
    // At most six digits keeps v at or below 999999, so the sum cannot overflow int32_t before the
    // range check.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    // The range is checked after parsing, so 0 with low 1 and 17 with high 16 are both refused.
    if (v < low || v > high) return std::nullopt;
    return v;
}

// Names match exactly and case-sensitively, so PNG is unknown.
std::optional<OutputFormat> formatNamed(const std::string& text) {
    if (text == "raw") return OutputFormat::Raw;
    if (text == "png") return OutputFormat::Png;
    if (text == "sheet") return OutputFormat::Sheet;
    if (text == "gif") return OutputFormat::Gif;
    if (text == "ansi") return OutputFormat::Ansi;
    if (text == "cast") return OutputFormat::Cast;
    return std::nullopt;
}

// Used by crossCheck only when --scale was not given; raw, ansi and cast fall to 1, and for them
// crossCheck refuses an explicit scale.
int32_t defaultScale(OutputFormat format) {
    switch (format) {
        case OutputFormat::Png: return 8;
        case OutputFormat::Sheet: return 2;
        case OutputFormat::Gif: return 2;
        default: return 1;
    }
}

// Which options the command line set, for the checks that depend on them.
struct GivenOptions {
    // Set by applyValue only for a valid value, so crossCheck can tell an explicit choice from a
    // default: --glyphs quadrant fails only when --phase was actually written.
    bool phase = false, scale = false, columns = false, name = false, glyphs = false, color = false;
};

// --hires is absent because it takes no value and parseRenderOptions handles it first; any other
// key not listed here is reported as unknown.
bool takesValue(const std::string& key) {
    static const char* const kValued[] = {"--frames", "--format",  "--out",  "--scene",  "--phase",
                                          "--scale",  "--columns", "--name", "--overlay", "--glyphs", "--color",
                                          "--threads"};
    for (const char* v : kValued) {
        if (key == v) return true;
    }
    return false;
}

// Stores one option's value; returns a message when the value is unusable.
std::string applyValue(const std::string& key, const std::string& value, RenderOptions& o, GivenOptions& given) {
    // A repeated option overwrites the earlier value, so the last one on the line wins; --frames
    // replaces its list instead of adding to it.
    if (key == "--frames") {
        FrameList list = parseFrameList(value);
        if (!list.error.empty()) return list.error;
        o.frames = std::move(list.frames);
    } else if (key == "--format") {
        const auto format = formatNamed(value);
        if (!format) return "unknown format '" + value + "' (raw, png, sheet, gif, ansi or cast)";
        o.format = *format;
    } else if (key == "--out") {
        if (value.empty()) return "--out needs a folder name";
        o.outDir = value;
    } else if (key == "--scene") {
        if (value.empty()) return "--scene needs a file name";
        o.scenePath = value;
    } else if (key == "--phase") {
        if (value == "odd") o.phase = Phase::Odd;
        else if (value == "even") o.phase = Phase::Even;
        else if (value == "blend") o.phase = Phase::Blend;
        else return "unknown phase '" + value + "' (odd, even or blend)";
        given.phase = true;
    } else if (key == "--scale") {
        // Out-of-range and non-numeric values share one message.
        const auto scale = smallNumber(value, 1, kMaxScale);
        if (!scale) return "--scale must be a whole number from 1 to 16, not '" + value + "'";
        o.scale = *scale;
        given.scale = true;
    } else if (key == "--columns") {
        const auto columns = smallNumber(value, 1, kMaxColumns);
        if (!columns) return "--columns must be a whole number from 1 to 1000, not '" + value + "'";
        o.columns = *columns;
        given.columns = true;
    } else if (key == "--overlay") {
        if (value != "on" && value != "off") return "--overlay takes on or off, not '" + value + "'";
        // --overlay is not recorded in GivenOptions, because no cross-check depends on it.
        o.overlay = value == "on";
    } else if (key == "--glyphs") {
        if (value == "half") o.glyphs = GlyphMode::Half;
        else if (value == "quadrant") o.glyphs = GlyphMode::Quadrant;
        else if (value == "sextant") o.glyphs = GlyphMode::Sextant;
        else if (value == "octant") o.glyphs = GlyphMode::Octant;
        else return "unknown glyphs '" + value + "' (half, quadrant, sextant or octant)";
        given.glyphs = true;
    } else if (key == "--color") {
        if (value == "16") o.color = ColorMode::Ansi16;
        else if (value == "console") o.color = ColorMode::Console;
        else if (value == "true") o.color = ColorMode::True;
        else return "unknown color '" + value + "' (16, console or true)";
        given.color = true;
    } else if (key == "--threads") {
        // The value and o.threads go to parseThreadCount, and any refusal it returns becomes this
        // option's message.
        if (const auto refusal = parseThreadCount(value, o.threads)) return *refusal;
    } else if (key == "--name") {
        if (value.empty()) return "--name needs a file name";
        o.name = value;
        given.name = true;
    }
    return {};
}

// Checks that need every option at once.
std::string crossCheck(RenderOptions& o, const GivenOptions& given) {
    // The checks run in this order and only the first failure is reported, so reordering them
    // changes which error a line with several problems gets.
    if (o.frames.empty()) return "no frames chosen: give --frames, e.g. --frames 0-7200/100";
    if (o.outDir.empty()) return "no output folder: give --out DIR";
    const bool pictures = o.format == OutputFormat::Png || o.format == OutputFormat::Sheet || o.format == OutputFormat::Gif;
    // --hires is a plain flag, so it is checked by its value; the options tracked in given are
    // checked only when they were written.
    if (o.hires && o.format != OutputFormat::Raw) return "--hires only applies to --format raw";
    if (given.scale && !pictures) return "--scale only applies to --format png, sheet or gif";
    const bool text = o.format == OutputFormat::Ansi || o.format == OutputFormat::Cast;
    if (o.glyphs != GlyphMode::Half && !pictures && !text) {
        return "--glyphs other than half applies to --format png, sheet, gif, ansi or cast";
    }
    // Glyph modes other than half are drawn without dither, so no phase applies; testing
    // given.phase lets the default phase pass.
    if (o.glyphs != GlyphMode::Half && given.phase) return "--glyphs other than half has no dither phases: leave out --phase";
    if (given.color && !text) return "--color applies to --format ansi or cast";
    if (o.color == ColorMode::True && given.phase) return "--color true has no dither phases: leave out --phase";
    if (given.columns && o.format != OutputFormat::Sheet) return "--columns only applies to --format sheet";
    if (given.name && o.format != OutputFormat::Sheet && o.format != OutputFormat::Gif &&
        o.format != OutputFormat::Cast) {
        return "--name only applies to --format sheet, gif or cast";
    }
    if (given.phase && o.format == OutputFormat::Raw) return "--phase does not apply to --format raw (it holds both phases)";
    if (o.format == OutputFormat::Ansi) {
        if (given.phase && o.phase == Phase::Blend) return "--format ansi shows one phase: use --phase odd or even";
        // ansi defaults to odd instead of blend because it shows one phase; this is set after the
        // phase checks above, which look only at given.phase.
        if (!given.phase) o.phase = Phase::Odd;
    }
    // This runs before the defaults below are filled in, so it applies only to a --name the user
    // gave: --name out/a.gif is refused.
    if (o.name.find('/') != std::string::npos) return "--name takes a file name, not a path: '" + o.name + "'";
    // The default scale is set before the sheet size check, so that check sees the scale the run
    // will use: sheet with no --scale uses 2.
    if (!given.scale) o.scale = defaultScale(o.format);
    if (o.format == OutputFormat::Sheet) {
        const int64_t pixels = ContactSheet::pixelCount(static_cast<int32_t>(o.frames.size()), o.columns, o.scale);
        if (pixels > kMaxSheetPixels) {
            // The millions are truncated, so 73,400,000 pixels reads as 73 million.
            return "a sheet of " + std::to_string(o.frames.size()) + " frames at --scale " + std::to_string(o.scale) +
                   " would have " + std::to_string(pixels / 1000000) +
                   " million pixels: choose fewer frames or a smaller --scale";
        }
    }
    // Defaults exist only for the formats that write one file; png, raw and ansi name each file by
    // its frame number.
    if (o.name.empty() && o.format == OutputFormat::Gif) o.name = "flight.gif";
    if (o.name.empty() && o.format == OutputFormat::Sheet) o.name = "sheet.png";
    if (o.name.empty() && o.format == OutputFormat::Cast) o.name = "flight.cast";
    return {};
}

}  // namespace

// Returns the options with an empty error, or with the first problem found; help and version
// return at once with no checks at all.
ParsedOptions parseRenderOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    RenderOptions& o = parsed.options;
    // This first pass lets --help or --version win over any other argument, even a malformed one
    // or one that sits where another option's value belongs.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return parsed;
        }
        if (arg == "--version") {
            o.version = true;
            return parsed;
        }
    }

    GivenOptions given;
    // The loop stops at the first error, so later arguments are never examined.
    for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        std::string key = args[i];
        std::optional<std::string> inlineValue;
        // Only arguments that start with -- are split, at the first =: --frames=1=2 gives key
        // --frames and value 1=2, while -h=x stays whole and is unknown.
        if (const size_t eq = key.find('='); key.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = key.substr(eq + 1);
            key = key.substr(0, eq);
        }
        // An inline value on --hires is an error, but the flag is still set; the error ends the
        // loop anyway.
        if (key == "--hires") {
            if (inlineValue) parsed.error = "--hires takes no value";
            o.hires = true;
        } else if (!takesValue(key)) {
            // The message quotes the argument as written, including any =value.
            parsed.error = "unknown option '" + args[i] + "' (see --help)";
        } else if (inlineValue) {
            parsed.error = applyValue(key, *inlineValue, o, given);
        } else if (i + 1 < args.size()) {
            parsed.error = applyValue(key, args[++i], o, given);
        } else {
            // Only a valued option in last place reaches here.
            parsed.error = key + " needs a value";
        }
    }
    // Cross-checks run only when every argument parsed.
    if (parsed.error.empty()) parsed.error = crossCheck(o, given);
    return parsed;
}

// main prints this unchanged for --help; keep it in step with the defaults and limits above.
std::string renderUsage() {
    return R"(Usage: glyphmotor-render --frames LIST --out DIR [options]

Renders frames of the flight offline, exactly as the player shows them, with
no console, clock or sound. Each frame depends on its number alone.

  --frames LIST     frame numbers and ranges with an optional step, joined by
                    commas: 0,366,1000-1010,0-7200/100 (0 to 99999; sorted,
                    repeats dropped)
  --out DIR         output folder, created if missing
  --format FORMAT   raw    frame-NNNNN.raw: frame words, then the attribute
                           words of an odd and an even present (little-endian)
                    png    frame-NNNNN.png: the console picture (default)
                    sheet  one PNG contact sheet of all frames, labelled
                    gif    one animated GIF at the flight's own timing
                    ansi   frame-NNNNN.ans: half blocks with colour codes for cat
                    cast   one asciicast v2 recording: the player's terminal
                           output at the player's timing (asciinema play)
  --scene FILE      render this scene script instead of the embedded flight;
                    it is validated first and refused with its line number
  --phase PHASE     odd, even or blend (default; ansi: odd) - which dither
                    phase of the presents to show; blend averages both, and
                    in a cast it records every present with the dither
                    flipping as live (odd or even: one present per frame)
  --scale N         screen pixels per frame pixel (png 8, sheet 2, gif 2)
  --columns N       pictures per row of a sheet (default 10)
  --name FILE       file name of the sheet, GIF or cast in DIR
                    (default sheet.png, flight.gif or flight.cast)
  --hires           raw only: append the 320 x 400 colour and depth buffers
  --overlay on|off  show or hide the three spinning triangles, as the
                    player's option does (default: as the scene says)
  --glyphs MODE     half (default), quadrant, sextant or octant - each cell's
                    2 x 2, 2 x 3 or 2 x 4 sub-pixels from the 320 x 400 buffer,
                    no dither; png, sheet and gif in the 16 colours, ansi and
                    cast in the colours of --color
  --color MODE      ansi and cast: 16 (default), console or true, as the
                    player's --color: the terminal's 16 colours, the console
                    palette in 24 bits, or the picture's own 24-bit colours
  --threads N       threads a frame's large meshes are spread over, 1 to 64
                    (default 1, no thread started; the pictures are the
                    same for every count)
  --help            show this text
  --version         show the version

Files appear whole: each is written under a temporary name and renamed.

Exit status: 0 done, 1 an output file could not be written, 2 a bad command
line or a refused scene.
)";
}

// Ends in a newline, as main prints it unchanged.
std::string renderVersion() { return std::string("glyphmotor-render ") + kVersion + "\n"; }

}  // namespace glyph::tools
