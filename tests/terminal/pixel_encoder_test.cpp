// The pictures in pixels as a terminal receives them, decoded again: the
// sixel image by libsixel's own decoder, the kitty image by taking its
// chunks apart, base64 and zlib; each against the picture the engine made
// of a frame of the flight.
#include <gtest/gtest.h>
#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "console/pixel_picture.h"
#include "platform/vt/pixel_encoder.h"
#include "raster/raster_target.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace glyph::term {
namespace {

// Parses the embedded scene (nullopt means no parse error), renders the given flight frame into a
// target allocated at kSupersample, then reduces it to a width by height picture whose pixels hold
// red, green and blue from the high byte down.
std::vector<uint32_t> enginePicture(int32_t frame, int32_t width, int32_t height) {
    Scene scene;
    EXPECT_EQ(parseScene(embeddedScene, embeddedSceneSize, "embedded", scene), std::nullopt);
    auto target = std::make_unique<RasterTarget>();
    target->allocate(kSupersample);
    renderFlightFrame(*target, scene, frame, spinAngleOf(frame));
    std::vector<uint32_t> pixels;
    buildPixelPicture(*target, width, height, pixels);
    return pixels;
}

// Largest absolute difference over the three low 8-bit channels; for example 0x102030 against
// 0x122A30 gives max(2, 10, 0) = 10.
int channelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// libsixel returns palette indices and an RGB palette; each index is expanded to a 0xRRGGBB pixel.
// On failure the pixels stay empty. The bytes are copied because the decoder takes a non-const
// buffer.
Decoded decodeSixel(std::string_view bytes) {
    sixel_allocator_t* allocator = nullptr;
    EXPECT_FALSE(SIXEL_FAILED(sixel_allocator_new(&allocator, malloc, calloc, realloc, free)));
    unsigned char* indices = nullptr;
    unsigned char* palette = nullptr;
    int colours = 0;
    Decoded decoded;
    std::string copy(bytes);
    const SIXELSTATUS status =
        sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()), &indices,
                         &decoded.width, &decoded.height, &palette, &colours, allocator);
    EXPECT_FALSE(SIXEL_FAILED(status));
    if (!SIXEL_FAILED(status)) {
        decoded.pixels.resize(static_cast<size_t>(decoded.width) * decoded.height);
        for (size_t i = 0; i < decoded.pixels.size(); ++i) {
            // Palette entries are three bytes each, so index n starts at byte 3n.
            const unsigned char* rgb = palette + 3 * indices[i];
            decoded.pixels[i] = uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
        }
    }
    // The index and palette buffers came from the decoder's allocator and go back through it
    // before the allocator is released.
    sixel_allocator_free(allocator, indices);
    sixel_allocator_free(allocator, palette);
    sixel_allocator_unref(allocator);
    return decoded;
}

// A busy frame of the flight (the city from above), at a size of uneven
// boxes, placed off the cell corners.
constexpr int32_t kFrame = 3000;
constexpr int kWidth = 176;
constexpr int kHeight = 220;

TEST(PixelEncoder, TheSixelImageIsThePictureInItsPaletteAtItsOffset) {
    const std::vector<uint32_t> picture = enginePicture(kFrame, kWidth, kHeight);
    PixelEncoder encoder;
    const std::string bytes(encoder.encode(PixelProtocol::Sixel, picture.data(), kWidth, kHeight, 4, 2, 3, 5));
    // The sixel data must come right after the cursor move and end with the ESC backslash
    // terminator.
    ASSERT_TRUE(bytes.starts_with("\x1b[3;5H\x1bP")) << "a move to the cell, then the sixels";
    ASSERT_TRUE(bytes.ends_with("\x1b\\"));
    // Only the part from ESC P on is decoded, without the cursor move.
    const Decoded decoded = decodeSixel(std::string_view(bytes).substr(bytes.find("\x1bP")));
    // With these arguments the decoded image is 3 pixels wider and 5 taller than the picture, the
    // extra strip on the left and top.
    ASSERT_EQ(decoded.width, kWidth + 3);
    ASSERT_EQ(decoded.height, kHeight + 5);
    long long total = 0;
    int far = 0;
    for (int y = 0; y < decoded.height; ++y) {
        for (int x = 0; x < decoded.width; ++x) {
            const uint32_t got = decoded.pixels[static_cast<size_t>(y) * decoded.width + x];
            // Pixels left of column 3 or above row 5 must be black; the rest are compared with the
            // picture shifted back by that offset.
            if (x < 3 || y < 5) {
                ASSERT_EQ(got, 0u) << "the padding to the offset is black, at " << x << ", " << y;
                continue;
            }
            const int error = channelError(got, picture[static_cast<size_t>(y - 5) * kWidth + (x - 3)]);
            total += error;
            if (error > 32) ++far;
        }
    }
    // The mean covers the picture's pixels only, not the padding; far counts pixels off by more
    // than 32 in some channel, and it must stay under 38720 / 200 = 193.
    const double mean = static_cast<double>(total) / (kWidth * kHeight);
    // libsixel builds its palette from colours cut to a few bits a channel,
    // and a sixel colour is a percentage: a few steps off on average. A
    // misplaced or miscoloured picture is off by far more.
    EXPECT_LT(mean, 8.0) << "256 colours chosen for the frame";
    EXPECT_LT(far, kWidth * kHeight / 200);
}

// The terminal's registers limit the palette.
TEST(PixelEncoder, TheSixelPaletteKeepsToTheTerminalsRegisters) {
    const std::vector<uint32_t> picture = enginePicture(kFrame, kWidth, kHeight);
    PixelEncoder encoder;
    encoder.setColorRegisters(16);
    const std::string bytes(encoder.encode(PixelProtocol::Sixel, picture.data(), kWidth, kHeight, 0, 0, 0, 0));
    // defined marks register numbers already counted, so each distinct register counts once.
    std::vector<bool> defined(1024);
    int registers = 0;
    // Colour definitions and selections both start with '#' and a register number, so every number
    // after a '#' must be below 16. Numbers outside 0..1023 are still checked but not counted.
    for (size_t at = bytes.find('#'); at != std::string::npos; at = bytes.find('#', at + 1)) {
        const int index = std::atoi(bytes.c_str() + at + 1);
        if (index >= 0 && index < 1024 && !defined[static_cast<size_t>(index)]) {
            defined[static_cast<size_t>(index)] = true;
            ++registers;
        }
        EXPECT_LT(index, 16);
    }
    EXPECT_GT(registers, 1);
}

// keys holds only the first chunk's keys, payload the joined data of every chunk, chunkSizes each
// chunk's data length, and lastChunkEnds whether the final chunk carries m=0.
struct KittyImage {
    std::string keys;  // of the first chunk
    std::string payload;
    std::vector<size_t> chunkSizes;
    bool lastChunkEnds = false;
};

// Each chunk runs from ESC _ G through the ';' ending its keys to the ESC backslash terminator,
// and the scan resumes two bytes past it. lastChunkEnds is overwritten per chunk, so it reflects
// only the last one.
KittyImage splitKitty(std::string_view bytes) {
    KittyImage image;
    size_t at = 0;
    while ((at = bytes.find("\x1b_G", at)) != std::string_view::npos) {
        const size_t semicolon = bytes.find(';', at);
        const size_t end = bytes.find("\x1b\\", at);
        EXPECT_NE(semicolon, std::string_view::npos);
        EXPECT_NE(end, std::string_view::npos);
        // at + 3 skips the three introducer bytes ESC, '_' and 'G'.
        const std::string_view keys = bytes.substr(at + 3, semicolon - at - 3);
        if (image.keys.empty()) image.keys = keys;
        image.payload.append(bytes.substr(semicolon + 1, end - semicolon - 1));
        image.chunkSizes.push_back(end - semicolon - 1);
        image.lastChunkEnds = keys.ends_with("m=0");
        EXPECT_TRUE(keys.ends_with("m=0") || keys.ends_with("m=1")) << keys;
        at = end + 2;
    }
    return image;
}

// Each character adds 6 bits, and whenever 8 or more are held the top 8 come out as a byte; the
// first character outside the alphabet, such as '=' padding, ends decoding. For example "QQ=="
// holds 010000 010000, giving 01000001, that is 'A'.
std::string fromBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value(c);
        if (v < 0) break;
        bits = bits << 6 | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

TEST(PixelEncoder, TheKittyImageIsExactlyThePictureUnderOneId) {
    const std::vector<uint32_t> picture = enginePicture(kFrame, kWidth, kHeight);
    PixelEncoder encoder;
    const std::string bytes(encoder.encode(PixelProtocol::Kitty, picture.data(), kWidth, kHeight, 4, 2, 3, 5));
    ASSERT_TRUE(bytes.starts_with("\x1b[3;5H\x1b_G"));
    const KittyImage image = splitKitty(bytes);
    // s=176 and v=220 match kWidth and kHeight, and X=3,Y=5 is the same offset that pads the sixel
    // image; the first chunk ends in m=1 because more chunks follow.
    EXPECT_EQ(image.keys, "a=T,f=24,o=z,i=1,p=1,q=2,C=1,s=176,v=220,X=3,Y=5,m=1");
    ASSERT_GT(image.chunkSizes.size(), 1u) << "a frame this large takes several chunks";
    // Every chunk but the last carries exactly 4096 payload bytes; the last may be shorter.
    for (size_t i = 0; i + 1 < image.chunkSizes.size(); ++i) EXPECT_EQ(image.chunkSizes[i], 4096u);
    EXPECT_TRUE(image.lastChunkEnds);

    // Uncompressing must fill a buffer of exactly three bytes a pixel, and each byte triple must
    // equal its picture pixel exactly, with no palette in between.
    const std::string compressed = fromBase64(image.payload);
    std::string rgb(static_cast<size_t>(kWidth) * kHeight * 3, '\0');
    uLongf length = static_cast<uLongf>(rgb.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rgb.data()), &length,
                         reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
              Z_OK);
    ASSERT_EQ(length, rgb.size());
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint32_t got = uint32_t{static_cast<unsigned char>(rgb[3 * i])} << 16 |
                             uint32_t{static_cast<unsigned char>(rgb[3 * i + 1])} << 8 |
                             static_cast<unsigned char>(rgb[3 * i + 2]);
        ASSERT_EQ(got, picture[i]) << "pixel " << i;
    }
}

// One pixel fits in a single chunk that is also the last; a zero width, a null picture or a -1 in
// the fifth argument each make the encoder return nothing.
TEST(PixelEncoder, ASmallKittyImageIsOneChunkAndNothingIsMadeOfNoPicture) {
    const uint32_t pixel = 0x00123456u;
    PixelEncoder encoder;
    const KittyImage image = splitKitty(encoder.encode(PixelProtocol::Kitty, &pixel, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(image.chunkSizes.size(), 1u);
    EXPECT_TRUE(image.lastChunkEnds);
    EXPECT_TRUE(encoder.encode(PixelProtocol::Kitty, &pixel, 0, 1, 0, 0, 0, 0).empty());
    EXPECT_TRUE(encoder.encode(PixelProtocol::Sixel, nullptr, 1, 1, 0, 0, 0, 0).empty());
    EXPECT_TRUE(encoder.encode(PixelProtocol::Sixel, &pixel, 1, 1, -1, 0, 0, 0).empty());
}

}  // namespace
}  // namespace glyph::term
