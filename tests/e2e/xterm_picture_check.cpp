// Compares a screenshot of the player in a real terminal with the picture
// the engine made for that frame: finds the picture in the screenshot and
// measures how far each of its pixels is from the intended one.
//   xterm_picture_check pixels FRAME SHOT.ppm  the 320 x 400 picture in pixels
//   xterm_picture_check half FRAME SHOT.ppm    80 x 50 half-block cells in 24-bit colour
// The frame is the embedded flight's, without the spinning triangles.
// Prints the error and exits 0 when it is within the tolerance, 1 when
// not, 2 on a usage or file error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/flight.h"
#include "console/attribute_tables.h"
#include "console/picture_plan.h"
#include "console/pixel_picture.h"
#include "raster/raster_target.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "assets/embedded_scene.h"

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255), as xwdtopnm writes it.
bool readPpm(const char* path, Image& image) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> image.width >> image.height >> maxValue;
    file.get();
    if (!file || magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0 || image.width > 8192 ||
        image.height > 8192)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(image.width) * image.height * 3);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) return false;
    image.pixels.resize(bytes.size() / 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return true;
}

int channelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// One pixel of the intended picture and where it should be in the screenshot.
struct Sample {
    int x;
    int y;
    uint32_t colour;
};

struct Fit {
    double meanError = std::numeric_limits<double>::max();
    double farShare = 1.0;  // pixels off by more than a quarter of the range
    int left = 0;
    int top = 0;
};

Fit measure(const Image& shot, const std::vector<Sample>& samples, int left, int top) {
    Fit fit;
    fit.left = left;
    fit.top = top;
    long long total = 0;
    size_t far = 0;
    for (const Sample& s : samples) {
        const int error = channelError(shot.at(left + s.x, top + s.y), s.colour);
        total += error;
        if (error > 64) ++far;
    }
    fit.meanError = static_cast<double>(total) / static_cast<double>(samples.size());
    fit.farShare = static_cast<double>(far) / static_cast<double>(samples.size());
    return fit;
}

// The place in the screenshot where the samples fit best; a sparse look
// first over every place, then every sample at the best few.
Fit bestFit(const Image& shot, const std::vector<Sample>& samples, int spanX, int spanY) {
    std::vector<Sample> sparse;
    for (size_t i = 0; i < samples.size(); i += 97) sparse.push_back(samples[i]);
    std::vector<Fit> candidates;
    for (int top = 0; top + spanY <= shot.height; ++top) {
        for (int left = 0; left + spanX <= shot.width; ++left) {
            candidates.push_back(measure(shot, sparse, left, top));
        }
    }
    if (candidates.empty()) return Fit{};
    const size_t keep = std::min<size_t>(16, candidates.size());
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                      [](const Fit& a, const Fit& b) { return a.meanError < b.meanError; });
    Fit best;
    for (size_t i = 0; i < keep; ++i) {
        const Fit full = measure(shot, samples, candidates[i].left, candidates[i].top);
        if (full.meanError < best.meanError) best = full;
    }
    return best;
}

std::unique_ptr<glyph::RasterTarget> renderedFrame(int frame) {
    glyph::Scene scene;
    if (glyph::parseScene(glyph::embeddedScene, glyph::embeddedSceneSize, "embedded", scene)) return nullptr;
    scene.timeline.showOverlay = false;
    auto target = std::make_unique<glyph::RasterTarget>();
    target->allocate(glyph::kSupersample);
    glyph::renderFlightFrame(*target, scene, frame, glyph::spinAngleOf(frame));
    return target;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s pixels|half FRAME SHOT.ppm\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int frame = std::atoi(argv[2]);
    Image shot;
    if (!readPpm(argv[3], shot)) {
        std::fprintf(stderr, "%s: not a P6 picture\n", argv[3]);
        return 2;
    }
    const auto target = renderedFrame(frame);
    if (!target) return 2;

    std::vector<Sample> samples;
    Fit fit;
    if (mode == "pixels") {
        // The terminal of the test is large enough for the whole buffer's detail.
        std::vector<uint32_t> picture;
        glyph::buildPixelPicture(*target, 320, 400, picture);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 320; ++x) samples.push_back(Sample{x, y, picture[static_cast<size_t>(y) * 320 + x]});
        fit = bestFit(shot, samples, 320, 400);
    } else if (mode == "half") {
        // The cells the player writes, and every cell size a font may give:
        // each half cell's middle pixel against its colour.
        const glyph::AttributeTables tables = glyph::buildAttributeTables();
        const glyph::PresentPlan plan =
            glyph::planPresent(glyph::SizeMode::Auto, glyph::ColorMode::True, 80, 50);
        glyph::PictureBuilder builder;
        builder.build(*target, tables, plan, false, 1);
        const auto& cells = builder.trueCells();
        for (int cellWidth = 5; cellWidth <= 12; ++cellWidth) {
            for (int cellHeight = 10; cellHeight <= 22; ++cellHeight) {
                std::vector<Sample> these;
                for (int row = 0; row < 50; ++row) {
                    for (int column = 0; column < 80; ++column) {
                        const TrueColorCell& cell = cells[static_cast<size_t>(row) * 80 + column];
                        const int x = column * cellWidth + cellWidth / 2;
                        these.push_back(Sample{x, row * cellHeight + cellHeight / 4, cell.upper & 0xFFFFFFu});
                        these.push_back(Sample{x, row * cellHeight + 3 * cellHeight / 4, cell.lower & 0xFFFFFFu});
                    }
                }
                if (80 * cellWidth > shot.width || 50 * cellHeight > shot.height) continue;
                const Fit here = bestFit(shot, these, 80 * cellWidth, 50 * cellHeight);
                if (here.meanError < fit.meanError) {
                    fit = here;
                    samples = std::move(these);
                }
            }
        }
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    std::printf("%s: frame %d found at %d, %d: mean channel error %.2f, %.2f%% of pixels off by more than 64\n",
                mode.c_str(), frame, fit.left, fit.top, fit.meanError, 100.0 * fit.farShare);
    // Sixels take a palette of the terminal's registers, and a font's glyph
    // edges blur the half cells: small errors are the terminal's; a
    // misplaced, missing or miscoloured picture is far beyond these.
    const bool close = fit.meanError < 6.0 && fit.farShare < 0.02;
    return close ? 0 : 1;
}
