// Filling the device's buffers from the caller's callback, on the mixer's
// audio thread.
#include "platform/sdl/generated_stream.h"

#include <cstring>

#include "platform/sdl/mixer_library.h"

namespace glyph::audio {

namespace {
// The callback's samples are asked for in blocks of this many bytes when they
// go through the converter.
constexpr int32_t kConvertBlockBytes = 4096;
}  // namespace

// frameBytes_ assumes 16-bit samples, so a stereo frame is 2 * 2 = 4 bytes; the scratch block is
// allocated only when a converter is used.
GeneratedStream::GeneratedStream(HSTREAM handle, STREAMPROC* proc, void* user, int channels,
                                 SDL_AudioStream* converter)
    : handle_(handle), proc_(proc), user_(user), frameBytes_(2 * channels), converter_(converter),
      scratch_(converter != nullptr ? kConvertBlockBytes : 0) {}

GeneratedStream::~GeneratedStream() {
    if (converter_ != nullptr) loadedMixer().SDL_FreeAudioStream(converter_);
}

void GeneratedStream::finish() {
    // The exchange lets only the first call through, so onEnded runs at most once however many
    // fills reach here.
    if (ended_.exchange(true, std::memory_order_acq_rel)) return;
    if (onEnded != nullptr) onEnded(handle_);
}

int32_t GeneratedStream::produce(Uint8* out, int32_t length) {
    if (procEnded_) return 0;
    // Whole frames only.
    length -= length % frameBytes_;
    const DWORD answer = proc_(handle_, out, static_cast<DWORD>(length), user_);
    // The callback's answer is a byte count with the end flag mixed in; the flag is masked off and
    // the count capped at the length asked for.
    int32_t bytes = static_cast<int32_t>(answer & ~BASS_STREAMPROC_END);
    if (bytes > length) bytes = length;
    // Once set, every later produce returns 0 without calling the callback again.
    if ((answer & BASS_STREAMPROC_END) != 0) procEnded_ = true;
    return bytes;
}

void GeneratedStream::fillDirect(Uint8* out, int length) {
    const int32_t bytes = produce(out, length);
    // The rest of the buffer is padded with silence: for length 4096 and bytes 1000, 3096 zero
    // bytes.
    if (bytes < length) std::memset(out + bytes, 0, static_cast<size_t>(length - bytes));
    if (procEnded_) finish();
}

void GeneratedStream::fillConverted(Uint8* out, int length) {
    const MixerLibrary& sdl = loadedMixer();
    // The converter is fed in 4096-byte blocks until it holds a full buffer or the callback ends;
    // the flush releases the tail the converter still holds back.
    while (!procEnded_ && sdl.SDL_AudioStreamAvailable(converter_) < length) {
        const int32_t bytes = produce(scratch_.data(), static_cast<int32_t>(scratch_.size()));
        if (bytes > 0) sdl.SDL_AudioStreamPut(converter_, scratch_.data(), bytes);
        if (procEnded_) sdl.SDL_AudioStreamFlush(converter_);
    }
    int got = sdl.SDL_AudioStreamGet(converter_, out, length);
    // A negative result is an error and counts as nothing got.
    if (got < 0) got = 0;
    if (got < length) std::memset(out + got, 0, static_cast<size_t>(length - got));
    // The stream ends only once the converter is drained, so its last samples reach the device
    // first.
    if (procEnded_ && sdl.SDL_AudioStreamAvailable(converter_) == 0) finish();
}

void SDLCALL GeneratedStream::fill(void* self, Uint8* out, int length) {
    auto* stream = static_cast<GeneratedStream*>(self);
    // After the end, or for an empty buffer, only silence is written and the callback is not
    // called.
    if (stream->hasEnded() || length <= 0) {
        if (length > 0) std::memset(out, 0, static_cast<size_t>(length));
        return;
    }
    if (stream->converter_ == nullptr) stream->fillDirect(out, length);
    else stream->fillConverted(out, length);
}

}  // namespace glyph::audio
