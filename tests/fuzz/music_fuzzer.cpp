// Fuzz target: any bytes as the Windows player's music file, through the
// same decoder wrapper it plays with (platform/win/ogg_decoder.cpp, over the
// reference decoder built from Debian's sources), decoded to the end. The
// bytes arrive in reads of varying size, as from a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/ogg_decoder.h"

namespace {

class MemorySource final : public glyph::win::ByteSource {
public:
    MemorySource(const uint8_t* bytes, size_t size) : data(bytes), left(size) {}

    int64_t read(void* buffer, int64_t capacity) override {
        // Short reads now and then, as a file or a slow disk may give.
        const int64_t limit = (calls++ % 3 == 2) ? 37 : capacity;
        const int64_t count = static_cast<int64_t>(left) < limit ? static_cast<int64_t>(left) : limit;
        const size_t bytes = static_cast<size_t>(count < capacity ? count : capacity);
        if (bytes > 0) std::memcpy(buffer, data, bytes);
        data += bytes;
        left -= bytes;
        return static_cast<int64_t>(bytes);
    }

private:
    const uint8_t* data;
    size_t left;
    int64_t calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(data, size);
    glyph::win::OggDecoder decoder;
    if (!decoder.open(source)) return 0;
    const int32_t channels = decoder.channels();
    if (channels < 1 || channels > glyph::win::OggDecoder::kMaxOutputChannels || decoder.sampleRate() <= 0) {
        std::abort();
    }
    constexpr int32_t kFrames = 4096;
    int16_t samples[kFrames * glyph::win::OggDecoder::kMaxOutputChannels];
    for (;;) {
        const int32_t frames = decoder.read(samples, kFrames);
        if (frames < 0 || frames > kFrames) std::abort();
        if (frames == 0) break;
    }
    // Once ended it stays ended.
    if (decoder.read(samples, kFrames) != 0) std::abort();
    return 0;
}
