// Opening SDL's audio output, with the fallback to the dummy driver. The
// driver is chosen by SDL (the SDL_AUDIODRIVER variable when set, otherwise
// its own list of real drivers); only when that fails is the dummy driver
// forced, so a machine without sound runs the same code path, silently.
#include "platform/sdl/output_device.h"

#include "platform/sdl/mixer_library.h"
#include "platform/sdl/quiet_stderr.h"

namespace glyph::audio {

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
constexpr int kChannels = 2;
// 2048 frames is 46 ms at 44.1 kHz: few wake-ups of the audio thread, and
// the end of a piece is noticed within one buffer.
constexpr int kBufferFrames = 2048;

bool deviceOpen = false;

bool openWithCurrentDriver(const MixerLibrary& sdl, int rate) {
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (sdl.Mix_OpenAudio(rate, AUDIO_S16SYS, kChannels, kBufferFrames) == 0) return true;
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

bool openOutputDevice(int rate) {
    if (deviceOpen) return true;
    if (rate < kLowestRate || rate > kHighestRate) rate = kDefaultRate;

    const QuietStderr quiet;
    const MixerLibrary* const library = mixerLibrary();
    if (library == nullptr) return false;
    const MixerLibrary& sdl = *library;
    // The terminal layer owns SIGINT and SIGTERM (it restores the terminal).
    sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.Mix_Init(MIX_INIT_OGG);
    deviceOpen = openWithCurrentDriver(sdl, rate);
    if (!deviceOpen) {
        sdl.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        deviceOpen = openWithCurrentDriver(sdl, rate);
        sdl.SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!deviceOpen) {
        sdl.Mix_Quit();
        return false;
    }
    silenceAudioLibraryMessages();
    return true;
}

bool isOutputDeviceOpen() { return deviceOpen; }

void closeOutputDevice() {
    if (!deviceOpen) return;
    const QuietStderr quiet;
    const MixerLibrary& sdl = loadedMixer();
    sdl.Mix_CloseAudio();
    sdl.Mix_Quit();
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (sdl.SDL_WasInit(SDL_INIT_EVERYTHING) == 0) sdl.SDL_Quit();
    deviceOpen = false;
}

}  // namespace glyph::audio
