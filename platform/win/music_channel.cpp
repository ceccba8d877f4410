// The feeding thread opens the file, decodes one block ahead of the output
// and ends by waiting for the queued blocks to finish, so the stream reports
// inactive only once everything has been heard and the file is closed.
#include "platform/win/music_channel.h"

#include <process.h>

#include <utility>

#include "platform/win/music_file.h"
#include "platform/win/ogg_decoder.h"
#include "platform/win/pcm_output.h"

namespace glyph::win {

MusicChannel::MusicChannel(std::string name) : fileName(std::move(name)) {}

MusicChannel::MusicChannel(const Generator& made) : generator(made) {}

MusicChannel::~MusicChannel() { stop(); }

bool MusicChannel::play(bool useDevice) {
    // Any playback still running is stopped first, so its thread and event are released before new
    // ones are made.
    stop();
    // A generated stream whose callback has already reported its end refuses to play again.
    if (generator.proc != nullptr && generatorEnded) return false;
    stopRequest = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stopRequest == nullptr) return false;
    outputToDevice = useDevice;
    // Set before the thread starts, so isActive is already true when play returns, even if the
    // thread has not yet run.
    active.store(true);
    const uintptr_t started = _beginthreadex(nullptr, 0, &MusicChannel::feed, this, 0, nullptr);
    // On failure the flag is cleared and the event closed, leaving the channel as if never played.
    if (started == 0) {
        active.store(false);
        releaseThread();
        return false;
    }
    thread = reinterpret_cast<HANDLE>(started);
    // Until a first playback, an inactive channel does not count as ended in hasEnded.
    played = true;
    return true;
}

bool MusicChannel::hasEnded() {
    if (!played || active.load()) return false;
    // The thread has let go of everything but may not have returned yet;
    // it will in a moment, so this wait is short.
    releaseThread();
    return true;
}

void MusicChannel::stop() {
    // The event is only signalled when a thread exists; releaseThread then waits for that thread
    // to return.
    if (thread != nullptr) SetEvent(stopRequest);
    releaseThread();
    active.store(false);
}

void MusicChannel::releaseThread() {
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    if (stopRequest != nullptr) {
        CloseHandle(stopRequest);
        stopRequest = nullptr;
    }
}

unsigned __stdcall MusicChannel::feed(void* channel) {
    static_cast<MusicChannel*>(channel)->feedToEnd();
    return 0;
}

void MusicChannel::feedToEnd() {
    if (generator.proc != nullptr) {
        feedGenerated();
    } else {
        feedFile();
    }
    // Cleared only after the feed functions return, when their output, file and decoder are
    // already closed.
    active.store(false);
}

void MusicChannel::feedGenerated() {
    PcmOutput output;
    output.open(generator.channels, generator.rate, outputToDevice);
    // Bytes per block at 16 bits a sample: a stereo stream takes four bytes a frame.
    const DWORD blockBytes = static_cast<DWORD>(PcmOutput::kBlockFrames * generator.channels * 2);
    for (;;) {
        int16_t* block = output.nextBlock(stopRequest);
        if (block == nullptr) break;
        const DWORD answer = generator.proc(generator.handle, block, blockBytes, generator.user);
        // The end flag is masked off and the count capped at the block; for example, stereo with
        // 1000 bytes gives 250 frames.
        DWORD bytes = answer & ~BASS_STREAMPROC_END;
        if (bytes > blockBytes) bytes = blockBytes;
        const int32_t frames = static_cast<int32_t>(bytes / static_cast<DWORD>(generator.channels * 2));
        if (frames > 0) output.submit(frames);
        if ((answer & BASS_STREAMPROC_END) != 0) {
            generatorEnded = true;
            // The queued blocks are drained before the output closes, so the last samples are
            // heard.
            output.drain(stopRequest);
            break;
        }
    }
    output.close();
}

void MusicChannel::feedFile() {
    {
        MusicFile file;
        OggDecoder decoder;
        // A file that cannot be opened or decoded plays nothing: the thread ends at once and the
        // stream goes inactive.
        if (file.open(fileName.c_str(), stopRequest) && decoder.open(file)) {
            PcmOutput output;
            output.open(decoder.channels(), decoder.sampleRate(), outputToDevice);
            for (;;) {
                int16_t* block = output.nextBlock(stopRequest);
                if (block == nullptr) break;
                const int32_t frames = decoder.read(block, PcmOutput::kBlockFrames);
                // No frames left: drain what is queued, then stop.
                if (frames <= 0) {
                    output.drain(stopRequest);
                    break;
                }
                output.submit(frames);
            }
            output.close();
        }
    }
}

}  // namespace glyph::win
