// Opening SDL's audio output, with the fallback to the dummy driver. The
// driver is chosen by SDL (the SDL_AUDIODRIVER variable when set, otherwise
// its own list of real drivers); only when that fails is the dummy driver
// forced, so a machine without sound runs the same code path, silently.
#include "platform/sdl/output_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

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

bool openWithCurrentDriver(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, kChannels, kBufferFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

bool openOutputDevice(int rate) {
    if (deviceOpen) return true;
    if (rate < kLowestRate || rate > kHighestRate) rate = kDefaultRate;

    const QuietStderr quiet;
    // The terminal layer owns SIGINT and SIGTERM (it restores the terminal).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Mix_Init(MIX_INIT_OGG);
    deviceOpen = openWithCurrentDriver(rate);
    if (!deviceOpen) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        deviceOpen = openWithCurrentDriver(rate);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!deviceOpen) {
        Mix_Quit();
        return false;
    }
    silenceAudioLibraryMessages();
    return true;
}

bool isOutputDeviceOpen() { return deviceOpen; }

void closeOutputDevice() {
    if (!deviceOpen) return;
    const QuietStderr quiet;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    deviceOpen = false;
}

}  // namespace glyph::audio
