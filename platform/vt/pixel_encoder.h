// Turns a picture in pixels into the bytes that show it on a terminal that
// draws images, in place of the picture shown before: a sixel image drawn
// over the last one at the same cell (libsixel chooses each frame's
// palette and writes the sixels), or a kitty graphics image under one id,
// replaced by each frame, zlib-compressed and sent in base64 chunks. Pure
// (no file descriptors), so tests decode what it makes and the bench
// measures it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal_pixels.h"

namespace glyph::term {

class PixelEncoder {
public:
    // The one kitty image id and placement the player uses.
    static constexpr int kKittyImageId = 1;
    // The colours of a sixel picture when the terminal does not say how
    // many registers it has (most that draw sixels have at least this many).
    static constexpr int kSixelColors = 256;

    PixelEncoder();
    ~PixelEncoder();
    PixelEncoder(const PixelEncoder&) = delete;
    PixelEncoder& operator=(const PixelEncoder&) = delete;

    // The sixel colour registers the terminal has (0: not known).
    void setColorRegisters(int registers);

    // The bytes that show width x height pixels (0x00RRGGBB, row-major)
    // with their top-left corner offsetX, offsetY pixels into the cell at
    // column, row (from 0), and leave the cursor where the bytes found it
    // or at the start of a row below the picture. Valid until the next call.
    std::string_view encode(PixelProtocol protocol, const uint32_t* pixels, int width, int height, int column,
                            int row, int offsetX, int offsetY);

    // Removes the kitty image with its data; a sixel picture is gone when
    // its cells are drawn again. Async-signal-safe to write.
    static constexpr std::string_view kDeleteKittyImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

private:
    void encodeSixel(const uint32_t* pixels, int width, int height, int offsetX, int offsetY);
    void encodeKitty(const uint32_t* pixels, int width, int height, int offsetX, int offsetY);

    struct Sixel;
    std::unique_ptr<Sixel> sixel_;
    int colorRegisters_ = 0;
    std::string rgb_;
    std::string compressed_;
    std::string base64_;
    std::string out_;
};

}  // namespace glyph::term
