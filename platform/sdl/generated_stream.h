// A stream whose samples the caller's callback makes (BASS_StreamCreate),
// played through the mixer's music hook: the mixer's audio thread asks for
// each buffer, and the callback fills it there. When the device runs at
// another rate or channel count, SDL's own converter sits in between.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio_api.h"

namespace glyph::audio {

class GeneratedStream {
public:
    // Null `converter` when the device takes the callback's samples as they
    // are (16-bit, the same rate and channels).
    GeneratedStream(HSTREAM handle, STREAMPROC* proc, void* user, int channels, SDL_AudioStream* converter);
    ~GeneratedStream();
    GeneratedStream(const GeneratedStream&) = delete;
    GeneratedStream& operator=(const GeneratedStream&) = delete;

    // The mixer's music hook; `self` is the stream.
    static void SDLCALL fill(void* self, Uint8* out, int length);

    HSTREAM handle() const { return handle_; }
    // True once the callback has said the stream ended and the last of its
    // samples has gone to the device.
    bool hasEnded() const { return ended_.load(std::memory_order_acquire); }
    // Called on the audio thread when the stream ends.
    void (*onEnded)(HSTREAM) = nullptr;

private:
    // Asks the callback for up to `length` bytes; false once it has ended.
    int32_t produce(Uint8* out, int32_t length);
    void fillDirect(Uint8* out, int length);
    void fillConverted(Uint8* out, int length);
    void finish();

    const HSTREAM handle_;
    STREAMPROC* const proc_;
    void* const user_;
    const int32_t frameBytes_;
    SDL_AudioStream* const converter_;
    std::vector<Uint8> scratch_;
    bool procEnded_ = false;
    std::atomic<bool> ended_{false};
};

}  // namespace glyph::audio
