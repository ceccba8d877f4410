// Cell attributes back to pixels: a cell's foreground (bits 0-3) paints its
// lower pixel and its background (bits 4-7) its upper pixel, exactly as the
// lower-half-block character shows them.
#include "tools/render/console_picture.h"

#include <algorithm>

#include "platform/console_palette.h"

namespace glyph::tools {

namespace {

// Unpacks a 0xRRGGBB word: the casts keep bits 16-23 as red, 8-15 as green and 0-7 as blue,
// dropping anything above, so 0x00AA55 gives {0x00, 0xAA, 0x55}.
constexpr Rgb rgbOf(uint32_t value) {
    return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

}  // namespace

// The player's terminal palette form writes the same table.
const Rgb kConsolePalette[16] = {
    rgbOf(kConsolePaletteRgb[0]),  rgbOf(kConsolePaletteRgb[1]),  rgbOf(kConsolePaletteRgb[2]),
    rgbOf(kConsolePaletteRgb[3]),  rgbOf(kConsolePaletteRgb[4]),  rgbOf(kConsolePaletteRgb[5]),
    rgbOf(kConsolePaletteRgb[6]),  rgbOf(kConsolePaletteRgb[7]),  rgbOf(kConsolePaletteRgb[8]),
    rgbOf(kConsolePaletteRgb[9]),  rgbOf(kConsolePaletteRgb[10]), rgbOf(kConsolePaletteRgb[11]),
    rgbOf(kConsolePaletteRgb[12]), rgbOf(kConsolePaletteRgb[13]), rgbOf(kConsolePaletteRgb[14]),
    rgbOf(kConsolePaletteRgb[15]),
};

namespace {

// Reads the attributes row-major, kConsoleColumns to a row, with no bounds check, so the vector
// must hold every cell; each cell row fills two frame rows and bits above 7 are ignored.
std::vector<uint8_t> pixelsOf(const std::vector<uint16_t>& attributes) {
    std::vector<uint8_t> pixels(kFramePixels);
    for (int32_t row = 0; row < kConsoleRows; ++row) {
        for (int32_t column = 0; column < kConsoleColumns; ++column) {
            const uint16_t attribute = attributes[static_cast<size_t>(row) * kConsoleColumns + column];
            // Example: attribute 0x1E in cell row 3 puts 1 in frame row 6 and 0xE in frame row 7.
            pixels[static_cast<size_t>(2 * row) * kFrameWidth + column] = (attribute >> 4) & 0x0F;
            pixels[static_cast<size_t>(2 * row + 1) * kFrameWidth + column] = attribute & 0x0F;
        }
    }
    return pixels;
}

}  // namespace

// Blend pairs the odd attributes (first) with the even ones (second); Odd and Even copy one decode
// into both, so pixelColor averages a colour with itself and returns it unchanged.
ConsolePicture consolePicture(const FrameCapture& capture, Phase phase) {
    ConsolePicture picture;
    picture.first = pixelsOf(phase == Phase::Even ? capture.evenAttributes : capture.oddAttributes);
    picture.second = phase == Phase::Blend ? pixelsOf(capture.evenAttributes) : picture.first;
    return picture;
}

// Masking keeps any index inside the 16 entries; the sums are done in int, so (0x80 + 0xFF) / 2
// gives 0xBF without overflow.
Rgb pixelColor(uint8_t first, uint8_t second) {
    const Rgb a = kConsolePalette[first & 0x0F];
    const Rgb b = kConsolePalette[second & 0x0F];
    return Rgb{static_cast<uint8_t>((a.r + b.r) / 2), static_cast<uint8_t>((a.g + b.g) / 2),
               static_cast<uint8_t>((a.b + b.b) / 2)};
}

void Image::fill(Rgb colour) {
    // Stepping by three while i + 2 < size leaves any trailing partial triple untouched and does
    // nothing on an empty buffer.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        rgb[i] = colour.r;
        rgb[i + 1] = colour.g;
        rgb[i + 2] = colour.b;
    }
}

void Image::set(int32_t x, int32_t y, Rgb colour) {
    // Points outside the image are dropped silently, which lets block drawing run past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Image::paste(const Image& source, int32_t x, int32_t y) {
    const int32_t left = std::max(0, x), top = std::max(0, y);
    const int32_t right = std::min(width, x + source.width), bottom = std::min(height, y + source.height);
    // Only the horizontal overlap is tested; an empty vertical overlap just runs no rows. With x =
    // -3 the copy starts at source column 3.
    if (left >= right) return;
    for (int32_t row = top; row < bottom; ++row) {
        const uint8_t* from = &source.rgb[(static_cast<size_t>(row - y) * source.width + (left - x)) * 3];
        std::copy(from, from + static_cast<size_t>(right - left) * 3, &rgb[(static_cast<size_t>(row) * width + left) * 3]);
    }
}

Image makeImage(int32_t width, int32_t height, Rgb background) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    image.fill(background);
    return image;
}

// The image is always the frame size times scale; block shrinks for finer pictures, so scale 4
// with a picture 160 wide gives 2, and never drops below 1, with set clipping whatever spills
// over.
Image renderPicture(const ConsolePicture& picture, int32_t scale) {
    Image image = makeImage(kFrameWidth * scale, kFrameHeight * scale, Rgb{0, 0, 0});
    const int32_t block = std::max(1, scale * kFrameWidth / picture.width);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x);
            const Rgb colour = pixelColor(picture.first[i], picture.second[i]);
            for (int32_t dy = 0; dy < block; ++dy) {
                for (int32_t dx = 0; dx < block; ++dx) image.set(x * block + dx, y * block + dy, colour);
            }
        }
    }
    return image;
}

}  // namespace glyph::tools
