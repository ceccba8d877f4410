// Layout: a gutter around every tile; each tile is the picture with a label
// strip below it holding the frame number.
#include "tools/render/contact_sheet.h"

#include <algorithm>

#include "console/console_setup.h"
#include "raster/raster_target.h"

namespace glyph::tools {

namespace {

constexpr int32_t kGutter = 4;
constexpr int32_t kDigitSize = 2;  // image pixels per font pixel
// Five font rows of kDigitSize pixels plus a gutter above and below: 5 * 2 + 2 * 4 = 18 pixels.
constexpr int32_t kLabelHeight = 5 * kDigitSize + 2 * kGutter;
constexpr Rgb kSheetBackground{0x20, 0x20, 0x20};
constexpr Rgb kLabelColour{0xE0, 0xE0, 0xE0};

// Rows of three bits, top to bottom, most significant bit on the left.
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

int32_t tileWidth(int32_t scale) { return kFrameWidth * scale; }
int32_t tileHeight(int32_t scale) { return kFrameHeight * scale + kLabelHeight; }

}  // namespace

// Each character advances four font pixels (three wide plus a gap); std::to_string yields only
// digits and a leading '-', so the else branch draws the minus as a bar across the middle font
// row.
void drawNumber(Image& image, int32_t x, int32_t y, int32_t number, int32_t size, Rgb colour) {
    const std::string digits = std::to_string(number);
    for (char d : digits) {
        if (d >= '0' && d <= '9') {
            for (int32_t row = 0; row < 5; ++row) {
                for (int32_t bit = 0; bit < 3; ++bit) {
                    // Font bit 2 is the left column: a row value of 5 (binary 101) lights columns
                    // 0 and 2.
                    if (((kDigitRows[d - '0'][row] >> (2 - bit)) & 1) == 0) continue;
                    for (int32_t dy = 0; dy < size; ++dy) {
                        for (int32_t dx = 0; dx < size; ++dx) image.set(x + bit * size + dx, y + row * size + dy, colour);
                    }
                }
            }
        } else {  // the minus sign
            for (int32_t dx = 0; dx < 3 * size; ++dx) {
                for (int32_t dy = 0; dy < size; ++dy) image.set(x + dx, y + 2 * size + dy, colour);
            }
        }
        x += 4 * size;
    }
}

// Computed in 64 bits so oversized settings cannot overflow before they are checked; columns must
// be at least 1. With an 80 x 100 frame, count 10, columns 4 and scale 1 give 4 x 3 tiles of 84 x
// 122 with gutters, a 340 x 370 image.
int64_t ContactSheet::pixelCount(int32_t count, int32_t columns, int32_t scale) {
    const int64_t used = std::max(1, std::min(count, columns));
    const int64_t rows = std::max<int64_t>(1, (static_cast<int64_t>(count) + columns - 1) / columns);
    return (used * (tileWidth(scale) + kGutter) + kGutter) * (rows * (tileHeight(scale) + kGutter) + kGutter);
}

// The same arithmetic as pixelCount but in 32 bits, so callers check pixelCount first; a count of
// 0 still gets one empty tile.
ContactSheet::ContactSheet(int32_t count, int32_t columns, int32_t scale) : columns_(columns), scale_(scale) {
    const int32_t used = std::max(1, std::min(count, columns));
    const int32_t rows = std::max(1, (count + columns - 1) / columns);
    image_ = makeImage(used * (tileWidth(scale) + kGutter) + kGutter, rows * (tileHeight(scale) + kGutter) + kGutter,
                       kSheetBackground);
}

void ContactSheet::add(const ConsolePicture& picture, int32_t frameNumber) {
    // Positions come from placed_, so pictures fill rows left to right in call order; calls beyond
    // count land below the last row and are clipped away by paste.
    const int32_t x = kGutter + (placed_ % columns_) * (tileWidth(scale_) + kGutter);
    const int32_t y = kGutter + (placed_ / columns_) * (tileHeight(scale_) + kGutter);
    image_.paste(renderPicture(picture, scale_), x, y);
    // The label starts one gutter below the picture, at the top of its strip.
    drawNumber(image_, x, y + kFrameHeight * scale_ + kGutter, frameNumber, kDigitSize, kLabelColour);
    ++placed_;
}

}  // namespace glyph::tools
