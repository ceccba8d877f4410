// vorbisfile reads the stream as a pipe (no seek callback): it takes the
// headers and then one page after another, never scanning to the end of the
// file, so how long an open or a read takes depends only on the bytes it
// decodes. A restart opens the file afresh instead of seeking.
#include "platform/win/ogg_decoder.h"

#include <cerrno>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace glyph::win {

namespace {

// waveOut and the pacing clock both need a rate they can divide by.
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 384000;
// The Vorbis channel layouts go up to 7.1; wider streams are refused.
constexpr int32_t kMaxInputChannels = 8;
constexpr int32_t kWideFrames = 1024;

// Where each channel of the Vorbis layouts goes in the stereo mix: L left,
// R right, C both, '-' nowhere (the LFE channel).
constexpr const char* kStereoSide[kMaxInputChannels + 1] = {
    "", "C", "LR", "LCR", "LRLR", "LCRLR", "LCRLR-", "LCRLRC-", "LCRLRLR-"};

size_t readFromSource(void* buffer, size_t size, size_t count, void* source) {
    const int64_t wanted = static_cast<int64_t>(size * count);
    const int64_t got = static_cast<ByteSource*>(source)->read(buffer, wanted);
    // vorbisfile tells a failed read from the end of the data by errno.
    if (got < 0) {
        errno = EIO;
        return 0;
    }
    errno = 0;
    return size == 0 ? 0 : static_cast<size_t>(got) / size;
}

}  // namespace

OggDecoder::OggDecoder() = default;

OggDecoder::~OggDecoder() { close(); }

bool OggDecoder::open(ByteSource& source) {
    close();
    vorbis = std::make_unique<OggVorbis_File>();
    const ov_callbacks callbacks{&readFromSource, nullptr, nullptr, nullptr};
    // On failure vorbisfile has already released what it took.
    if (ov_open_callbacks(&source, vorbis.get(), nullptr, 0, callbacks) != 0) {
        vorbis.reset();
        return false;
    }
    isOpen = true;
    const vorbis_info* info = ov_info(vorbis.get(), -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxInputChannels || info->rate < kMinRate ||
        info->rate > kMaxRate) {
        close();
        return false;
    }
    inputChannels = info->channels;
    outputChannels = inputChannels < kMaxOutputChannels ? inputChannels : kMaxOutputChannels;
    rate = static_cast<int32_t>(info->rate);
    if (inputChannels > kMaxOutputChannels) {
        wideFrames = std::make_unique<int16_t[]>(static_cast<size_t>(kWideFrames) * kMaxInputChannels);
    }
    return true;
}

void OggDecoder::close() {
    if (isOpen) ov_clear(vorbis.get());
    vorbis.reset();
    wideFrames.reset();
    isOpen = false;
    ended = false;
    inputChannels = 0;
    outputChannels = 0;
    rate = 0;
}

int32_t OggDecoder::readFromDecoder(int16_t* interleaved, int32_t frameCapacity) {
    const int32_t frameBytes = inputChannels * 2;
    for (;;) {
        int link = 0;
        // Native 16-bit signed samples; both targets are little-endian.
        const long bytes =
            ov_read(vorbis.get(), reinterpret_cast<char*>(interleaved), frameCapacity * frameBytes, 0, 2, 1, &link);
        // A hole (lost or damaged pages) is stepped over; the decoder has
        // consumed the data around it, so this cannot repeat forever.
        if (bytes == OV_HOLE) continue;
        if (bytes <= 0) return 0;
        // A later link of a chained stream in another format would play at
        // the wrong speed or width: the music ends there.
        const vorbis_info* info = ov_info(vorbis.get(), -1);
        if (info == nullptr || info->channels != inputChannels || info->rate != rate) return 0;
        return static_cast<int32_t>(bytes / frameBytes);
    }
}

int32_t OggDecoder::read(int16_t* samples, int32_t frameCapacity) {
    if (!isOpen || ended || frameCapacity <= 0) return 0;
    int32_t frames = 0;
    while (frames < frameCapacity) {
        const int32_t wanted = frameCapacity - frames;
        int16_t* target = samples + static_cast<ptrdiff_t>(frames) * outputChannels;
        int32_t got = 0;
        if (wideFrames) {
            got = readFromDecoder(wideFrames.get(), wanted < kWideFrames ? wanted : kWideFrames);
            mixDown(wideFrames.get(), target, got);
        } else {
            got = readFromDecoder(target, wanted);
        }
        if (got <= 0) {
            ended = true;
            break;
        }
        frames += got;
    }
    return frames;
}

void OggDecoder::mixDown(const int16_t* input, int16_t* output, int32_t frames) const {
    const char* sides = kStereoSide[inputChannels];
    for (int32_t f = 0; f < frames; ++f) {
        const int16_t* frame = input + static_cast<ptrdiff_t>(f) * inputChannels;
        int32_t left = 0;
        int32_t right = 0;
        int32_t leftCount = 0;
        int32_t rightCount = 0;
        for (int32_t c = 0; c < inputChannels; ++c) {
            if (sides[c] == 'L' || sides[c] == 'C') {
                left += frame[c];
                leftCount += 1;
            }
            if (sides[c] == 'R' || sides[c] == 'C') {
                right += frame[c];
                rightCount += 1;
            }
        }
        // Means of 16-bit samples, so always in range.
        output[2 * f] = static_cast<int16_t>(left / leftCount);
        output[2 * f + 1] = static_cast<int16_t>(right / rightCount);
    }
}

}  // namespace glyph::win
