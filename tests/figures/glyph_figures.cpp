// glyph_figures: how close each glyph mode's terminal picture comes to the
// 320 x 400 colour buffer it is made from, judged from what a terminal
// shows. One frame is rendered; for each mode and colour form the bytes the
// player's terminal encoder writes for an 80 x 50 terminal go into libvterm,
// and each cell read back (its glyph and two colours) becomes sub-pixels
// again. Two errors, both the root of the mean squared difference per
// channel in 8-bit levels (0 to 255):
//   - "grid": against the buffer box-filtered to the mode's own sub-pixel
//     grid (what the two-colour fit minimises);
//   - "buffer": against every drawn pixel of the buffer itself (columns 1 to
//     318), each pixel compared with the sub-pixels its area falls in,
//     weighted by the share of it each covers (a sextant's third of a cell
//     splits buffer rows). This one compares the modes with each other.
// The terminal's 16 colours are taken as the classic console palette; glow
// and flash flags whiten a pixel as the pictures show it. Prints a Markdown
// table. Not a test: the figures for the documentation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/console_setup.h"
#include "console/glyph_picture.h"
#include "platform/console_palette.h"
#include "platform/vt/terminal_encoder.h"
#include "scene/scene_file.h"
#include "tests/terminal/emulated_terminal.h"
#include "tools/render/flight_session.h"
#include "tools/render/terminal_picture.h"

namespace {

using namespace glyph;
using namespace glyph::tools;

constexpr int32_t kSubColumns = 2 * kConsoleColumns;

// A sub-pixel grid of 160 x (rows x 50), 0x00RRGGBB.
struct Grid {
    int32_t rows = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * kSubColumns + x]; }
};

int32_t channel(uint32_t c, int32_t k) { return static_cast<int32_t>((c >> (8 * k)) & 0xFF); }

double squareDistance(uint32_t a, uint32_t b) {
    double sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const double d = channel(a, k) - channel(b, k);
        sum += d * d;
    }
    return sum;
}

// What a terminal shows after the bytes, as sub-pixels of `mode`.
Grid decode(std::string_view bytes, GlyphMode mode) {
    testing::EmulatedTerminal terminal(kConsoleColumns, kConsoleRows);
    terminal.feed(bytes);
    std::map<char32_t, uint32_t> patternOf;
    for (uint32_t p = 0; p < glyphPatternCountOf(mode); ++p) patternOf[glyphCodePoint(mode, p)] = p;
    int consoleOfPalette[16];
    for (int c = 0; c < 16; ++c) consoleOfPalette[testing::paletteIndexOfConsoleColour(c)] = c;
    auto rgb = [&](int index, uint32_t direct) {
        if (index == testing::kDirectColor) return direct;
        return index >= 0 && index < 16 ? kConsolePaletteRgb[consoleOfPalette[index]] : 0u;
    };
    Grid grid;
    grid.rows = glyphRowsOf(mode);
    grid.rgb.assign(static_cast<size_t>(kSubColumns) * static_cast<size_t>(grid.rows * kConsoleRows), 0);
    for (int32_t cy = 0; cy < kConsoleRows; ++cy) {
        for (int32_t cx = 0; cx < kConsoleColumns; ++cx) {
            const testing::EmulatedCell cell = terminal.cell(cx, cy);
            const auto found = patternOf.find(cell.glyph);
            if (found == patternOf.end()) {
                std::fprintf(stderr, "glyph_figures: cell (%d, %d) shows U+%X, not a glyph of the mode\n", cx, cy,
                             static_cast<unsigned>(cell.glyph));
                std::exit(1);
            }
            for (int32_t i = 0; i < 2 * grid.rows; ++i) {
                const bool set = ((found->second >> i) & 1u) != 0;
                grid.rgb[static_cast<size_t>(cy * grid.rows + i / 2) * kSubColumns + 2 * cx + i % 2] =
                    set ? rgb(cell.foreground, cell.foregroundRgb) : rgb(cell.background, cell.backgroundRgb);
            }
        }
    }
    return grid;
}

// Two presents seen together: the channel means, rounded down.
Grid blend(const Grid& a, const Grid& b) {
    Grid out = a;
    for (size_t i = 0; i < out.rgb.size(); ++i) {
        uint32_t c = 0;
        for (int32_t k = 0; k < 3; ++k) {
            c |= static_cast<uint32_t>((channel(a.rgb[i], k) + channel(b.rgb[i], k)) / 2) << (8 * k);
        }
        out.rgb[i] = c;
    }
    return out;
}

double rms(double sum, double count) { return count > 0 ? std::sqrt(sum / (3.0 * count)) : 0.0; }

double gridError(const Grid& shown, const RasterTarget& target, GlyphMode mode) {
    std::vector<PackedColor> samples;
    sampleSubPixels(target, mode, kConsoleColumns, kConsoleRows, samples);
    double sum = 0;
    for (size_t i = 0; i < samples.size(); ++i) sum += squareDistance(shown.rgb[i], shownColourOf(samples[i]));
    return rms(sum, static_cast<double>(samples.size()));
}

double bufferError(const Grid& shown, const RasterTarget& target) {
    const int32_t cellWidth = target.width / kConsoleColumns;
    const int32_t cellHeight = target.height / kConsoleRows;
    double sum = 0;
    double count = 0;
    for (int32_t y = 0; y < target.height; ++y) {
        const int32_t cy = y / cellHeight;
        const double top = static_cast<double>(y % cellHeight) / cellHeight;
        const double bottom = static_cast<double>(y % cellHeight + 1) / cellHeight;
        for (int32_t x = 1; x + 1 < target.width; ++x) {
            const uint32_t want = shownColourOf(target.colorBuffer()[static_cast<size_t>(y) * target.width + x]);
            const int32_t sx = 2 * (x / cellWidth) + (2 * (x % cellWidth) >= cellWidth ? 1 : 0);
            for (int32_t r = 0; r < shown.rows; ++r) {
                const double from = std::max(top, static_cast<double>(r) / shown.rows);
                const double to = std::min(bottom, static_cast<double>(r + 1) / shown.rows);
                if (to <= from) continue;
                sum += (to - from) / (bottom - top) * squareDistance(want, shown.at(sx, cy * shown.rows + r));
            }
            count += 1;
        }
    }
    return rms(sum, count);
}

const char* nameOf(GlyphMode mode) {
    switch (mode) {
        case GlyphMode::Half: return "half";
        case GlyphMode::Quadrant: return "quadrant";
        case GlyphMode::Sextant: return "sextant";
        case GlyphMode::Octant: return "octant";
    }
    return "?";
}

const char* nameOf(ColorMode color) {
    switch (color) {
        case ColorMode::Console: return "console";
        case ColorMode::True: return "true";
        default: return "16";
    }
}

// The bytes of the frame's first present to a fresh 80 x 50 terminal: the
// console cells of a present in the given phase, or the mode's picture.
std::string firstPresent(const FlightSession& session, const PictureMode& mode, bool oddPhase) {
    term::TerminalEncoder encoder;
    encoder.setBufferSize(kConsoleColumns, kConsoleRows);
    encoder.setTerminalSize(kConsoleColumns, kConsoleRows);
    encoder.setColorForm(colorFormOf(mode.color));
    if (!hasDitherPhases(mode)) {
        TerminalPicture picture(mode);
        picture.build(session.target(), session.tables());
        return std::string(picture.encode(encoder));
    }
    const FrameCapture capture = session.capture(false);
    const std::vector<uint16_t>& attributes = oddPhase ? capture.oddAttributes : capture.evenAttributes;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(kConsoleCells));
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].Char.AsciiChar = static_cast<char>(220);
        cells[i].Attributes = attributes[i];
    }
    return std::string(encoder.encode(cells.data()));
}

}  // namespace

int main(int argc, char** argv) {
    int32_t frame = 3000;
    std::string scenePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frame" && i + 1 < argc) {
            frame = std::atoi(argv[++i]);
        } else if (a == "--scene" && i + 1 < argc) {
            scenePath = argv[++i];
        } else {
            std::fprintf(stderr, "usage: glyph_figures [--frame N] [--scene FILE]\n");
            return 2;
        }
    }
    std::unique_ptr<FlightSession> session;
    if (scenePath.empty()) {
        session = std::make_unique<FlightSession>();
    } else {
        Scene scene;
        if (const auto refusal = loadSceneFile(scenePath, scene)) {
            std::fprintf(stderr, "%s\n", refusal->c_str());
            return 2;
        }
        session = std::make_unique<FlightSession>(std::move(scene));
    }
    session->render(frame);
    const RasterTarget& target = session->target();

    std::printf("Frame %d of %s, an 80 x 50 terminal; RMS error per channel in 8-bit levels.\n\n", frame,
                scenePath.empty() ? "the embedded flight" : scenePath.c_str());
    std::printf("| glyphs | colours | sub-pixels | against its grid | against the 320 x 400 buffer | bytes of the present |\n");
    std::printf("|---|---|---|---:|---:|---:|\n");
    for (const GlyphMode mode : {GlyphMode::Half, GlyphMode::Quadrant, GlyphMode::Sextant, GlyphMode::Octant}) {
        for (const ColorMode color : {ColorMode::Ansi16, ColorMode::True}) {
            const PictureMode pictureMode{mode, color};
            const std::string odd = firstPresent(*session, pictureMode, true);
            const Grid shown = decode(odd, mode);
            const int32_t rows = glyphRowsOf(mode);
            const int32_t across = mode == GlyphMode::Half ? 1 : 2;
            std::printf("| %s | %s | %d x %d | %.2f | %.2f | %zu |\n", nameOf(mode), nameOf(color),
                        across * kConsoleColumns, rows * kConsoleRows, gridError(shown, target, mode),
                        bufferError(shown, target), odd.size());
            if (hasDitherPhases(pictureMode)) {
                const Grid seen = blend(shown, decode(firstPresent(*session, pictureMode, false), mode));
                std::printf("| %s | %s, both dither phases seen together | %d x %d | %.2f | %.2f | |\n", nameOf(mode),
                            nameOf(color), across * kConsoleColumns, rows * kConsoleRows,
                            gridError(seen, target, mode), bufferError(seen, target));
            }
        }
    }
    return 0;
}
