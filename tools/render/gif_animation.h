// An animated GIF of console pictures through giflib. The colour map holds
// every average of two console colours, so a blended picture is stored
// exactly; each frame is written as the rectangle that changed since the
// previous one, and a picture equal to the previous one lengthens its delay.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/console_picture.h"

struct GifFileType;

namespace glyph::tools {

class GifAnimation {
public:
    GifAnimation() = default;
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Each frame pixel becomes a scale x scale block; the animation loops.
    // Messages name `shownName` when given, else `path`.
    std::string open(const std::string& path, int32_t scale, const std::string& shownName = {});
    // Delay in hundredths of a second (GIF's unit).
    std::string add(const ConsolePicture& picture, int32_t delayCentiseconds);
    std::string close();

    // Colour-map entry of a pair of console colours (order does not matter).
    static uint8_t pairIndex(uint8_t first, uint8_t second);

private:
    struct Pending {
        bool present = false;
        int32_t left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> pixels;
        int32_t delay = 0;
    };
    std::string flush();
    std::string failure(int code) const;
    static int writeBytes(GifFileType* gif, const unsigned char* bytes, int length);

    std::string name_;
    std::FILE* file_ = nullptr;
    int writeErrno_ = 0;  // the system's reason when a write failed
    GifFileType* gif_ = nullptr;
    int32_t scale_ = 1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> previous_;  // the last picture as colour-map indices
    Pending pending_;
};

}  // namespace glyph::tools
