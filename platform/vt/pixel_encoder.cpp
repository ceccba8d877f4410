// Sixels: libsixel builds each frame's palette from the frame itself (a
// median cut, without error diffusion, so a still picture stays still)
// and writes the bands. The picture is padded with black to its offset
// inside the first cell, since a sixel image starts at a cell's corner.
// kitty: a=T with the one image id and placement id replaces the image and
// its placement in one step, q=2 keeps the terminal from answering, C=1
// keeps the cursor where it was; the payload is RGB, zlib-compressed (o=z),
// in base64 chunks of at most 4096 bytes as the protocol asks.
#include "platform/vt/pixel_encoder.h"

#include <sixel.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace glyph::term {

namespace {

constexpr size_t kKittyChunk = 4096;
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as a 24-bit group and writes four 6-bit indexes into kBase64. One or
// two bytes left over are padded with '='. For example, 4 bytes give one full group (4
// characters), then 2 characters and "==", so 8 in all; 5 bytes give 4, then 3 characters and "=".
void appendBase64(std::string& out, const unsigned char* data, size_t length) {
    size_t i = 0;
    // Written as i + 3 <= length so that a length below 3 cannot wrap the unsigned subtraction
    // that length - 2 would need.
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 | data[i + 2];
        out += kBase64[group >> 18];
        out += kBase64[(group >> 12) & 63];
        out += kBase64[(group >> 6) & 63];
        out += kBase64[group & 63];
    }
    if (i < length) {
        // A missing second byte counts as zero, so the bits past the data are zero.
        const uint32_t group = uint32_t{data[i]} << 16 | (i + 1 < length ? uint32_t{data[i + 1]} << 8 : 0);
        out += kBase64[group >> 18];
        out += kBase64[(group >> 12) & 63];
        out += i + 1 < length ? kBase64[(group >> 6) & 63] : '=';
        out += '=';
    }
}

// The cursor position sequence counts from 1, so column 0, row 0 becomes ESC[1;1H.
void appendMove(std::string& out, int column, int row) {
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

// The pixels as RGB bytes, padded on the left and top with black.
void packRgb(const uint32_t* pixels, int width, int height, int padX, int padY, std::string& rgb) {
    const size_t fullWidth = static_cast<size_t>(width + padX);
    // Zero-filled, so the padding is black. For width 10, padX 2, height 4, padY 3 the size is 12
    // * 7 * 3 = 252 bytes.
    rgb.assign(fullWidth * static_cast<size_t>(height + padY) * 3, '\0');
    for (int y = 0; y < height; ++y) {
        // Each source row starts padY rows down and padX pixels in.
        char* row = rgb.data() + ((static_cast<size_t>(y + padY) * fullWidth) + static_cast<size_t>(padX)) * 3;
        const uint32_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>((source[x] >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<char>((source[x] >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<char>(source[x] & 0xFF);
        }
    }
}

// The libsixel write callback: it appends each piece to the string given as target and returns 0.
int appendSixelBytes(char* data, int size, void* target) {
    static_cast<std::string*>(target)->append(data, static_cast<size_t>(size));
    return 0;
}

}  // namespace

// Defined only in this file, so the header needs no sixel.h.
struct PixelEncoder::Sixel {
    sixel_output_t* output = nullptr;
    ~Sixel() {
        if (output != nullptr) sixel_output_unref(output);
    }
};

// Defaulted here, where Sixel is complete, because destroying the unique_ptr needs the complete
// type.
PixelEncoder::PixelEncoder() = default;
PixelEncoder::~PixelEncoder() = default;

// A negative count is kept as 0, which means not known.
void PixelEncoder::setColorRegisters(int registers) { colorRegisters_ = std::max(registers, 0); }

std::string_view PixelEncoder::encode(PixelProtocol protocol, const uint32_t* pixels, int width, int height,
                                      int column, int row, int offsetX, int offsetY) {
    out_.clear();
    if (pixels == nullptr || width <= 0 || height <= 0 || column < 0 || row < 0 || offsetX < 0 || offsetY < 0)
        return out_;
    // Both protocols draw at the cursor, so the move comes first and their bytes follow it in
    // out_.
    appendMove(out_, column, row);
    if (protocol == PixelProtocol::Kitty) {
        encodeKitty(pixels, width, height, offsetX, offsetY);
    } else {
        encodeSixel(pixels, width, height, offsetX, offsetY);
    }
    return out_;
}

void PixelEncoder::encodeSixel(const uint32_t* pixels, int width, int height, int offsetX, int offsetY) {
    // Made once, on the first sixel frame, and bound to &out_ for good. If creation fails, sixel_
    // still exists with a null output, so every later sixel frame comes out empty.
    if (!sixel_) {
        sixel_ = std::make_unique<Sixel>();
        if (SIXEL_FAILED(sixel_output_new(&sixel_->output, appendSixelBytes, &out_, nullptr))) {
            sixel_->output = nullptr;
        } else {
            sixel_output_set_encode_policy(sixel_->output, SIXEL_ENCODEPOLICY_FAST);
        }
    }
    if (sixel_->output == nullptr) {
        // Drops the move too, so the caller gets no bytes at all.
        out_.clear();
        return;
    }
    const int fullWidth = width + offsetX;
    const int fullHeight = height + offsetY;
    packRgb(pixels, width, height, offsetX, offsetY, rgb_);
    // A known register count is used, otherwise kSixelColors, kept within 2 to 256: 16 stays 16,
    // 1024 becomes 256, 1 becomes 2.
    const int colors = std::clamp(colorRegisters_ > 0 ? colorRegisters_ : kSixelColors, 2, kSixelColors);
    sixel_dither_t* dither = nullptr;
    // Marks where the sixel bytes begin, so the check below can see that nothing was written.
    const size_t start = out_.size();
    auto* bytes = reinterpret_cast<unsigned char*>(rgb_.data());
    // The initialize call runs only when the dither was made. On either failure the dither is
    // released if it exists.
    if (SIXEL_FAILED(sixel_dither_new(&dither, colors, nullptr)) ||
        SIXEL_FAILED(sixel_dither_initialize(dither, bytes, fullWidth, fullHeight, SIXEL_PIXELFORMAT_RGB888,
                                             SIXEL_LARGE_AUTO, SIXEL_REP_AUTO, SIXEL_QUALITY_LOW))) {
        if (dither != nullptr) sixel_dither_unref(dither);
        out_.clear();
        return;
    }
    sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
    const bool written = !SIXEL_FAILED(sixel_encode(bytes, fullWidth, fullHeight, 3, dither, sixel_->output));
    sixel_dither_unref(dither);
    // No sixel bytes means the lone move is dropped as well.
    if (!written || out_.size() == start) out_.clear();
}

void PixelEncoder::encodeKitty(const uint32_t* pixels, int width, int height, int offsetX, int offsetY) {
    // Not padded: kitty takes the offset as X and Y instead.
    packRgb(pixels, width, height, 0, 0, rgb_);
    // compressBound is the worst-case size. compress2 sets length to the real size, which
    // appendBase64 then uses.
    uLongf length = compressBound(static_cast<uLong>(rgb_.size()));
    compressed_.resize(length);
    if (compress2(reinterpret_cast<Bytef*>(compressed_.data()), &length,
                  reinterpret_cast<const Bytef*>(rgb_.data()), static_cast<uLong>(rgb_.size()),
                  Z_BEST_SPEED) != Z_OK) {
        out_.clear();
        return;
    }
    std::string& encoded = base64_;
    encoded.clear();
    appendBase64(encoded, reinterpret_cast<const unsigned char*>(compressed_.data()), length);
    out_ += "\x1b_Ga=T,f=24,o=z,i=" + std::to_string(kKittyImageId) + ",p=1,q=2,C=1,s=" + std::to_string(width) +
            ",v=" + std::to_string(height) + ",X=" + std::to_string(offsetX) + ",Y=" + std::to_string(offsetY);
    // The loop runs at least once. For example, 10000 characters go as 4096, 4096 and 1808, marked
    // m=1, m=1, m=0.
    for (size_t at = 0; at < encoded.size() || at == 0; at += kKittyChunk) {
        const size_t count = std::min(kKittyChunk, encoded.size() - at);
        const bool last = at + count >= encoded.size();
        // Every chunk after the first opens its own APC command, carrying only q=2 and m.
        if (at > 0) out_ += "\x1b_Gq=2";
        out_ += last ? ",m=0;" : ",m=1;";
        out_.append(encoded, at, count);
        out_ += "\x1b\\";
        if (last) break;
    }
}

}  // namespace glyph::term
