// Keeps the decoder fed from the file itself, so memory stays at one decoder
// state however long the music is.
#include "platform/win/ogg_file_decoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace glyph::win {

namespace {
constexpr int32_t kMaxOutputChannels = 2;
// waveOut and the pacing clock both need a rate they can divide by.
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 384000;
}  // namespace

OggFileDecoder::~OggFileDecoder() {
    if (vorbis != nullptr) stb_vorbis_close(vorbis);
}

bool OggFileDecoder::open(const char* fileName) {
    if (fileName == nullptr) return false;
    int error = 0;
    vorbis = stb_vorbis_open_filename(fileName, &error, nullptr);
    if (vorbis == nullptr) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.sample_rate < static_cast<unsigned>(kMinRate) ||
        info.sample_rate > static_cast<unsigned>(kMaxRate)) {
        stb_vorbis_close(vorbis);
        vorbis = nullptr;
        return false;
    }
    outputChannels = info.channels < kMaxOutputChannels ? info.channels : kMaxOutputChannels;
    rate = static_cast<int32_t>(info.sample_rate);
    return true;
}

int32_t OggFileDecoder::read(int16_t* samples, int32_t frameCapacity) {
    if (vorbis == nullptr || frameCapacity <= 0) return 0;
    return stb_vorbis_get_samples_short_interleaved(vorbis, outputChannels, samples, frameCapacity * outputChannels);
}

void OggFileDecoder::rewind() {
    if (vorbis != nullptr) stb_vorbis_seek_start(vorbis);
}

}  // namespace glyph::win
