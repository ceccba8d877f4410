// waveOut signals a finished block through an event; the feeding thread
// waits on that event and on its stop event, so a stop never waits for a
// block to finish playing. Every block is also scheduled on the clock: a
// device that falls this far behind the schedule is taken as stalled.
#include "platform/win/pcm_output.h"

namespace glyph::win {

namespace {
// A lost event must not stall the feeder; it looks again this often.
constexpr DWORD kDevicePollMs = 100;
// Far more than any device's start-up latency or clock drift over a song.
constexpr uint64_t kDeviceStallMs = 2000;
}  // namespace

PcmOutput::~PcmOutput() { close(); }

void PcmOutput::open(int32_t channels, int32_t rate, bool useDevice) {
    close();
    channelCount = channels;
    sampleRate = rate;
    blocks = std::make_unique<Block[]>(kBlockCount);
    for (int32_t i = 0; i < kBlockCount; ++i) {
        blocks[i].header = WAVEHDR{};
        blocks[i].queued = false;
        blocks[i].endMs = 0;
    }
    next = 0;
    clockStartMs = 0;
    clockFrames = 0;
    if (!useDevice) return;

    blockDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (blockDone == nullptr) return;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    HWAVEOUT opened = nullptr;
    if (waveOutOpen(&opened, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(blockDone), 0, CALLBACK_EVENT) ==
        MMSYSERR_NOERROR) {
        device = opened;
    } else {
        CloseHandle(blockDone);
        blockDone = nullptr;
    }
}

bool PcmOutput::isPlayed(const Block& block) const {
    if (!block.queued) return true;
    if (device != nullptr) return (block.header.dwFlags & WHDR_DONE) != 0;
    return GetTickCount64() >= block.endMs;
}

bool PcmOutput::waitUntilPlayed(const Block& block, HANDLE stop) {
    while (!isPlayed(block)) {
        if (device != nullptr && GetTickCount64() >= block.endMs + kDeviceStallMs) {
            abandonDevice();
            continue;
        }
        DWORD waitMs = kDevicePollMs;
        if (device == nullptr) {
            const uint64_t now = GetTickCount64();
            waitMs = block.endMs > now ? static_cast<DWORD>(block.endMs - now) : 0;
        }
        HANDLE events[2] = {stop, blockDone};
        const DWORD eventCount = device != nullptr ? 2 : 1;
        if (WaitForMultipleObjects(eventCount, events, FALSE, waitMs) == WAIT_OBJECT_0) return false;
    }
    return true;
}

int16_t* PcmOutput::nextBlock(HANDLE stop) {
    if (!blocks) return nullptr;
    Block& block = blocks[next];
    if (!waitUntilPlayed(block, stop)) return nullptr;
    if (device != nullptr && (block.header.dwFlags & WHDR_PREPARED) != 0) {
        waveOutUnprepareHeader(device, &block.header, sizeof(WAVEHDR));
    }
    block.queued = false;
    return block.samples;
}

void PcmOutput::submit(int32_t frames) {
    Block& block = blocks[next];
    next = (next + 1) % kBlockCount;
    block.endMs = schedule(frames);
    block.queued = true;
    if (device != nullptr && !writeToDevice(block, frames)) abandonDevice();
}

uint64_t PcmOutput::schedule(int32_t frames) {
    // A block lasts exactly its length. After a gap (the feeder fell behind)
    // the schedule restarts from now rather than rushing to catch up.
    const uint64_t now = GetTickCount64();
    const uint64_t rate = static_cast<uint64_t>(sampleRate);
    if (clockFrames == 0 || clockStartMs + clockFrames * 1000 / rate < now) {
        clockStartMs = now;
        clockFrames = 0;
    }
    clockFrames += static_cast<uint64_t>(frames);
    return clockStartMs + clockFrames * 1000 / rate;
}

bool PcmOutput::writeToDevice(Block& block, int32_t frames) {
    block.header = WAVEHDR{};
    block.header.lpData = reinterpret_cast<LPSTR>(block.samples);
    block.header.dwBufferLength = static_cast<DWORD>(frames * channelCount * 2);
    if (waveOutPrepareHeader(device, &block.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    return waveOutWrite(device, &block.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool PcmOutput::drain(HANDLE stop) {
    if (!blocks) return true;
    for (int32_t i = 0; i < kBlockCount; ++i) {
        if (!waitUntilPlayed(blocks[(next + i) % kBlockCount], stop)) return false;
    }
    return true;
}

void PcmOutput::abandonDevice() {
    if (device != nullptr) {
        waveOutReset(device);
        for (int32_t i = 0; i < kBlockCount; ++i) {
            if ((blocks[i].header.dwFlags & WHDR_PREPARED) != 0) {
                waveOutUnprepareHeader(device, &blocks[i].header, sizeof(WAVEHDR));
            }
            blocks[i].header = WAVEHDR{};
        }
        waveOutClose(device);
        device = nullptr;
    }
    if (blockDone != nullptr) {
        CloseHandle(blockDone);
        blockDone = nullptr;
    }
}

void PcmOutput::close() {
    abandonDevice();
    blocks.reset();
}

}  // namespace glyph::win
