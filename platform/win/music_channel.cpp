// The feeding thread decodes one block ahead of the output and ends by
// waiting for the queued blocks to finish, so the stream reports inactive
// only once everything has been heard.
#include "platform/win/music_channel.h"

#include <process.h>

#include "platform/win/pcm_output.h"

namespace glyph::win {

MusicChannel::~MusicChannel() {
    stop();
    if (stopRequest != nullptr) CloseHandle(stopRequest);
}

bool MusicChannel::open(const char* fileName) {
    if (!decoder.open(fileName)) return false;
    stopRequest = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return stopRequest != nullptr;
}

bool MusicChannel::play(bool useDevice) {
    stop();
    decoder.rewind();
    outputToDevice = useDevice;
    active.store(true);
    const uintptr_t started = _beginthreadex(nullptr, 0, &MusicChannel::feed, this, 0, nullptr);
    if (started == 0) {
        active.store(false);
        return false;
    }
    thread = reinterpret_cast<HANDLE>(started);
    return true;
}

void MusicChannel::stop() {
    if (thread == nullptr) return;
    SetEvent(stopRequest);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    thread = nullptr;
    ResetEvent(stopRequest);
    active.store(false);
}

unsigned __stdcall MusicChannel::feed(void* channel) {
    static_cast<MusicChannel*>(channel)->feedToEnd();
    return 0;
}

void MusicChannel::feedToEnd() {
    PcmOutput output;
    output.open(decoder.channels(), decoder.sampleRate(), outputToDevice);
    for (;;) {
        int16_t* block = output.nextBlock(stopRequest);
        if (block == nullptr) break;
        const int32_t frames = decoder.read(block, PcmOutput::kBlockFrames);
        if (frames <= 0) {
            output.drain(stopRequest);
            break;
        }
        output.submit(frames);
    }
    output.close();
    active.store(false);
}

}  // namespace glyph::win
