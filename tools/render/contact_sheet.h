// A grid of small console pictures, each labelled with its frame number, in
// one image: a whole flight reviewed at a glance.
#pragma once

#include <cstdint>
#include <string>

#include "tools/render/console_picture.h"

namespace glyph::tools {

// Draws a decimal number in the built-in 3 x 5 digit font, each font pixel
// `size` image pixels wide; (x, y) is the top-left corner.
void drawNumber(Image& image, int32_t x, int32_t y, int32_t number, int32_t size, Rgb colour);

class ContactSheet {
public:
    // Room for `count` pictures at `scale`, `columns` to a row.
    ContactSheet(int32_t count, int32_t columns, int32_t scale);

    // Image size for these settings, to refuse absurd sheets before rendering.
    static int64_t pixelCount(int32_t count, int32_t columns, int32_t scale);

    // Places the next picture with its label.
    void add(const ConsolePicture& picture, int32_t frameNumber);
    const Image& image() const { return image_; }

private:
    int32_t columns_;
    int32_t scale_;
    int32_t placed_ = 0;
    Image image_;
};

}  // namespace glyph::tools
