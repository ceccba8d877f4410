// An Ogg Vorbis stream decoded a block at a time by the reference decoder
// (vorbisfile), read front to back from a byte source, as 16-bit interleaved
// samples in one or two channels; streams with more channels are mixed down
// to two. Nothing here is Windows-specific, so the fuzzer runs this same
// code on the host.
#pragma once

#include <cstdint>
#include <memory>

struct OggVorbis_File;

namespace glyph::win {

// Where the encoded bytes come from, read in order from the start.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `capacity` bytes into `buffer`: the count, 0 at the end,
    // -1 when the source failed or was abandoned.
    virtual int64_t read(void* buffer, int64_t capacity) = 0;
};

class OggDecoder {
public:
    static constexpr int32_t kMaxOutputChannels = 2;

    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Reads the stream headers from `source`, which must stay alive until
    // close; false (with nothing held) when it is not a Vorbis stream this
    // player can play.
    bool open(ByteSource& source);
    int32_t channels() const { return outputChannels; }
    int32_t sampleRate() const { return rate; }
    // Fills up to frameCapacity frames; fewer only at the end of the stream,
    // 0 once nothing is left: at the end, at damage the decoder cannot
    // step over, or where a chained stream changes its format.
    int32_t read(int16_t* samples, int32_t frameCapacity);
    // Releases the decoder's state; the source is not touched.
    void close();

private:
    int32_t readFromDecoder(int16_t* interleaved, int32_t frameCapacity);
    void mixDown(const int16_t* input, int16_t* output, int32_t frames) const;

    std::unique_ptr<OggVorbis_File> vorbis;
    bool isOpen = false;
    bool ended = false;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t rate = 0;
    // Decoded frames of more than two channels, before the mix-down.
    std::unique_ptr<int16_t[]> wideFrames;
};

}  // namespace glyph::win
