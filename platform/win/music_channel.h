// One stream of the audio library: its decoder and the thread that feeds the
// output from it while the stream plays. Only the owning thread calls these;
// the feeding thread touches nothing but its own channel.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/console_api.h"
#include "platform/win/ogg_file_decoder.h"

namespace glyph::win {

class MusicChannel {
public:
    MusicChannel() = default;
    ~MusicChannel();
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    bool open(const char* fileName);
    // Plays from the start, stopping a playback still running; false when
    // no thread could be started.
    bool play(bool useDevice);
    // True from play until the last sample has played or stop.
    bool isActive() const { return active.load(); }
    // Silences the stream; returns as soon as the feeding thread has seen it.
    void stop();

private:
    static unsigned __stdcall feed(void* channel);
    void feedToEnd();

    OggFileDecoder decoder;
    HANDLE thread = nullptr;
    HANDLE stopRequest = nullptr;
    bool outputToDevice = false;
    std::atomic<bool> active{false};
};

}  // namespace glyph::win
