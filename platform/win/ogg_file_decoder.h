// An Ogg Vorbis file decoded a block at a time straight from the open file,
// as 16-bit interleaved samples in one or two channels; files with more
// channels are mixed down to two.
#pragma once

#include <cstdint>

struct stb_vorbis;

namespace glyph::win {

class OggFileDecoder {
public:
    OggFileDecoder() = default;
    ~OggFileDecoder();
    OggFileDecoder(const OggFileDecoder&) = delete;
    OggFileDecoder& operator=(const OggFileDecoder&) = delete;

    // Reads the stream headers; false when the file is missing or is not a
    // Vorbis stream this player can play.
    bool open(const char* fileName);
    int32_t channels() const { return outputChannels; }
    int32_t sampleRate() const { return rate; }
    // Fills up to frameCapacity frames; fewer only at the end of the stream
    // (or where it is damaged), 0 once nothing is left.
    int32_t read(int16_t* samples, int32_t frameCapacity);
    void rewind();

private:
    stb_vorbis* vorbis = nullptr;
    int32_t outputChannels = 0;
    int32_t rate = 0;
};

}  // namespace glyph::win
