// One stream of the audio library: the file it plays (or the callback that
// makes its samples) and, while it plays, the thread that opens, decodes and
// feeds that file, or calls that callback, to the output. The
// thread owns the file, the decoder and the output and releases them before
// the stream reports its end; the owner releases the thread and its event.
// Only the owning thread calls these; the feeding thread touches nothing but
// its own channel.
#pragma once

#include <atomic>
#include <string>

#include "platform/audio_api.h"
#include "platform/console_api.h"

namespace glyph::win {

class MusicChannel {
public:
    explicit MusicChannel(std::string fileName);
    // A stream of 16-bit samples made by `proc` on the feeding thread.
    struct Generator {
        HSTREAM handle;
        STREAMPROC* proc;
        void* user;
        int32_t channels;
        int32_t rate;
    };
    explicit MusicChannel(const Generator& generator);
    ~MusicChannel();
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    // Plays from the start, stopping a playback still running; false when
    // no thread could be started. The file is opened by the new thread, so
    // this never waits on the file: one that cannot be played ends at once.
    bool play(bool useDevice);
    // True from play until the last sample has played or stop.
    bool isActive() const { return active.load(); }
    // True once a playback has ended; its thread and event are released.
    bool hasEnded();
    // Silences the stream; returns as soon as the feeding thread has seen it.
    void stop();

private:
    static unsigned __stdcall feed(void* channel);
    void feedToEnd();
    void feedFile();
    void feedGenerated();
    void releaseThread();

    const std::string fileName;
    const Generator generator{};
    // A generated stream is made once: after its end it does not play again.
    bool generatorEnded = false;
    HANDLE thread = nullptr;
    HANDLE stopRequest = nullptr;
    bool outputToDevice = false;
    bool played = false;
    std::atomic<bool> active{false};
};

}  // namespace glyph::win
