// Streaming GIF writer: one frame is held back until the next one is known,
// so unchanged pictures merge into a longer delay instead of empty frames.
#include "tools/render/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/console_setup.h"
#include "raster/raster_target.h"

namespace glyph::tools {

namespace {

constexpr int32_t kMaxDelay = 65535;  // the field is 16 bits

// Pairs (a, b) with a <= b, numbered row by row: 136 entries.
struct PairTable {
    // Symmetric, so either order of a pair finds the same entry.
    uint8_t index[16][16] = {};
    GifColorType colours[256] = {};
    // 16 * 17 / 2 = 136 pairs fill indices 0..135, all fitting in a byte; the remaining map
    // entries stay zero. Each entry is pixelColor of its pair, so GIF colours match renderPicture
    // exactly.
    PairTable() {
        int n = 0;
        for (int a = 0; a < 16; ++a) {
            for (int b = a; b < 16; ++b) {
                index[a][b] = index[b][a] = static_cast<uint8_t>(n);
                const Rgb c = pixelColor(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
                colours[n] = GifColorType{c.r, c.g, c.b};
                ++n;
            }
        }
    }
};

const PairTable& pairTable() {
    // A function-local static, built once on its first call, even when calls race.
    static const PairTable table;
    return table;
}

}  // namespace

// giflib's own file opening makes the file private to its owner; writing
// through our own stream gives it the usual permissions, and keeps the
// system's reason for a failed write, where giflib has only its own text.
int GifAnimation::writeBytes(GifFileType* gif, const unsigned char* bytes, int length) {
    // open passes this object to EGifOpen as its user data. Only the first failure's errno is
    // kept, and the short count returned lets giflib notice the failure.
    auto* self = static_cast<GifAnimation*>(gif->UserData);
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), self->file_);
    if (written != static_cast<size_t>(length) && self->writeErrno_ == 0) self->writeErrno_ = errno;
    return static_cast<int>(written);
}

uint8_t GifAnimation::pairIndex(uint8_t first, uint8_t second) { return pairTable().index[first & 15][second & 15]; }

// Closes whatever open left behind without reporting errors; close() nulls both handles, so
// nothing is closed twice.
GifAnimation::~GifAnimation() {
    if (gif_ != nullptr) {
        int error = 0;
        EGifCloseFile(gif_, &error);
    }
    if (file_ != nullptr) std::fclose(file_);
}

std::string GifAnimation::failure(int code) const {
    // The system's reason, when a write gave one, wins over giflib's own code.
    return name_ + ": " + (writeErrno_ != 0 ? std::strerror(writeErrno_) : GifErrorString(code));
}

std::string GifAnimation::open(const std::string& path, int32_t scale, const std::string& shownName) {
    name_ = shownName.empty() ? path : shownName;
    writeErrno_ = 0;
    scale_ = scale;
    width_ = kFrameWidth * scale;
    height_ = kFrameHeight * scale;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) return name_ + ": " + std::strerror(errno);
    int error = 0;
    gif_ = EGifOpen(this, writeBytes, &error);
    if (gif_ == nullptr) return failure(error);
    // Selects GIF89, which the graphics-control and application extensions written later require.
    EGifSetGifVersion(gif_, true);

    ColorMapObject* map = GifMakeMapObject(256, pairTable().colours);
    // Global map of 256 entries at 8 bits of colour resolution, background index 0; every frame
    // uses it, since flush passes no local map.
    const int described = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
    GifFreeMapObject(map);
    if (described == GIF_ERROR) return failure(gif_->Error);

    // Loop forever (the application extension every browser honours).
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    // Sub-block 1 carries the loop count, little-endian; 0 means loop forever. The identifier's
    // block length is 11, leaving out the string's terminator.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kNetscape) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        return failure(gif_->Error);
    }
    // Emptying previous_ makes the next add write the whole picture.
    previous_.clear();
    pending_ = Pending{};
    return {};
}

std::string GifAnimation::add(const ConsolePicture& picture, int32_t delayCentiseconds) {
    std::vector<uint8_t> current(static_cast<size_t>(width_) * height_);
    // Same block as renderPicture: with scale 3 and an 80-wide picture block is 3, so output
    // column 7 reads picture column 2.
    const int32_t block = std::max(1, scale_ * kFrameWidth / picture.width);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const size_t source = static_cast<size_t>(y / block) * static_cast<size_t>(picture.width) + x / block;
            current[static_cast<size_t>(y) * width_ + x] = pairIndex(picture.first[source], picture.second[source]);
        }
    }

    // The rectangle that differs from the previous picture (all of the first).
    int32_t left = width_, top = height_, right = -1, bottom = -1;
    if (previous_.empty()) {
        left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
    } else {
        for (int32_t y = 0; y < height_; ++y) {
            for (int32_t x = 0; x < width_; ++x) {
                const size_t i = static_cast<size_t>(y) * width_ + x;
                if (current[i] == previous_[i]) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    // right stays -1 only when no pixel differs.
    if (right < 0) {  // unchanged: show the pending picture for longer
        pending_.delay = std::min(kMaxDelay, pending_.delay + delayCentiseconds);
        return {};
    }

    // The held frame is written only now, once no later picture can lengthen its delay.
    if (std::string message = flush(); !message.empty()) return message;
    pending_.present = true;
    pending_.left = left, pending_.top = top;
    pending_.width = right - left + 1, pending_.height = bottom - top + 1;
    pending_.pixels.resize(static_cast<size_t>(pending_.width) * pending_.height);
    for (int32_t y = 0; y < pending_.height; ++y) {
        const uint8_t* from = &current[static_cast<size_t>(top + y) * width_ + left];
        std::copy(from, from + pending_.width, &pending_.pixels[static_cast<size_t>(y) * pending_.width]);
    }
    // Negative delays become 0; the total is capped at the 16-bit field.
    pending_.delay = std::clamp(delayCentiseconds, 0, kMaxDelay);
    // The full picture is kept, not the rectangle, for the next comparison.
    previous_ = std::move(current);
    return {};
}

// Writes nothing when no frame is held, so a close with no frames added, or a second flush, adds
// nothing to the file.
std::string GifAnimation::flush() {
    if (!pending_.present) return {};
    pending_.present = false;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // later frames paint over this one
    control.UserInputFlag = false;
    control.DelayTime = pending_.delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    // Encodes delay, disposal and no transparency into the four-byte graphics control extension
    // that must precede the image descriptor.
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR ||
        EGifPutImageDesc(gif_, pending_.left, pending_.top, pending_.width, pending_.height, false, nullptr) ==
            GIF_ERROR) {
        return failure(gif_->Error);
    }
    for (int32_t y = 0; y < pending_.height; ++y) {
        if (EGifPutLine(gif_, &pending_.pixels[static_cast<size_t>(y) * pending_.width], pending_.width) ==
            GIF_ERROR) {
            return failure(gif_->Error);
        }
    }
    return {};
}

// Returns at once when not open or already closed. The first failure wins: a flush error, then
// giflib's close error, then any write, flush or fclose errno.
std::string GifAnimation::close() {
    if (gif_ == nullptr) return {};
    std::string message = flush();
    int error = 0;
    const int closed = EGifCloseFile(gif_, &error);
    gif_ = nullptr;
    if (message.empty() && closed == GIF_ERROR) message = failure(error);
    // Buffered bytes may fail only at fflush or fclose, so those errors are recorded too.
    if (std::fflush(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno;
    if (std::fclose(file_) != 0 && writeErrno_ == 0) writeErrno_ = errno;
    file_ = nullptr;
    if (message.empty() && writeErrno_ != 0) message = name_ + ": " + std::strerror(writeErrno_);
    return message;
}

}  // namespace glyph::tools
