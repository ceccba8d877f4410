// Plays blocks of 16-bit PCM in order through a WINMM waveOut device. When
// no device takes the format, or the device fails or stalls while playing,
// the blocks are timed against the clock instead, so a stream without sound
// still starts, runs and ends in real time.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/console_api.h"

#include <mmsystem.h>

namespace glyph::win {

class PcmOutput {
public:
    static constexpr int32_t kBlockCount = 4;
    static constexpr int32_t kBlockFrames = 4096;
    static constexpr int32_t kMaxChannels = 2;

    PcmOutput() = default;
    ~PcmOutput();
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    // Opens the output for the format; with useDevice false, or when no
    // device accepts the format, the output only keeps time.
    void open(int32_t channels, int32_t rate, bool useDevice);
    bool hasDevice() const { return device != nullptr; }
    // Waits until the next block may be refilled and returns its samples
    // (kBlockFrames frames), or nullptr when `stop` is signalled first.
    int16_t* nextBlock(HANDLE stop);
    // Queues the block nextBlock returned, holding `frames` frames.
    void submit(int32_t frames);
    // Waits until every queued block has played; false when stopped first.
    bool drain(HANDLE stop);
    // Silences the device at once and releases it.
    void close();

private:
    struct Block {
        WAVEHDR header;
        bool queued;
        uint64_t endMs;  // when the block has played by the clock
        int16_t samples[kBlockFrames * kMaxChannels];
    };

    // The clock time at which a block of `frames` queued now ends.
    uint64_t schedule(int32_t frames);
    bool writeToDevice(Block& block, int32_t frames);
    // Stops and closes the device; the clock keeps time from then on.
    void abandonDevice();
    bool isPlayed(const Block& block) const;
    bool waitUntilPlayed(const Block& block, HANDLE stop);

    std::unique_ptr<Block[]> blocks;
    int32_t next = 0;
    int32_t channelCount = 0;
    int32_t sampleRate = 0;
    HWAVEOUT device = nullptr;
    HANDLE blockDone = nullptr;
    // The clock's schedule: the time the current run of blocks began and the
    // frames queued since, so rounding never accumulates into drift.
    uint64_t clockStartMs = 0;
    uint64_t clockFrames = 0;
};

}  // namespace glyph::win
