// SDL2 and SDL2_mixer, opened at run time. Linked in, they and the dozens of
// libraries they pull (codecs, sound servers, X11, Wayland) would be loaded
// and relocated before main, delaying the first picture by tens of
// milliseconds for music that starts seconds later. Opened on first use, a
// machine without them is simply silent.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

namespace glyph::audio {

// Every SDL and mixer function the audio layer calls.
#define GLYPH_MIXER_LIBRARY_CALLS(X) \
    X(SDL_InitSubSystem)             \
    X(SDL_QuitSubSystem)             \
    X(SDL_WasInit)                   \
    X(SDL_Quit)                      \
    X(SDL_SetHint)                   \
    X(SDL_SetHintWithPriority)       \
    X(SDL_ResetHint)                 \
    X(SDL_RWFromFP)                  \
    X(SDL_LogSetOutputFunction)      \
    X(SDL_NewAudioStream)            \
    X(SDL_AudioStreamPut)            \
    X(SDL_AudioStreamGet)            \
    X(SDL_AudioStreamAvailable)      \
    X(SDL_AudioStreamFlush)          \
    X(SDL_FreeAudioStream)           \
    X(Mix_Init)                      \
    X(Mix_Quit)                      \
    X(Mix_OpenAudio)                 \
    X(Mix_CloseAudio)                \
    X(Mix_QuerySpec)                 \
    X(Mix_LoadMUSType_RW)            \
    X(Mix_FreeMusic)                 \
    X(Mix_MusicDuration)             \
    X(Mix_PlayMusic)                 \
    X(Mix_PlayingMusic)              \
    X(Mix_HaltMusic)                 \
    X(Mix_HookMusicFinished)         \
    X(Mix_HookMusic)                 \
    X(Mix_SetMusicPosition)          \
    X(Mix_PauseMusic)                \
    X(Mix_ResumeMusic)

struct MixerLibrary {
#define GLYPH_MIXER_LIBRARY_POINTER(name) decltype(&::name) name;
    GLYPH_MIXER_LIBRARY_CALLS(GLYPH_MIXER_LIBRARY_POINTER)
#undef GLYPH_MIXER_LIBRARY_POINTER
};

// The functions, loading the libraries on the first call (from any thread;
// later calls wait for it); null when the mixer or any function of it is
// missing, on this call and every later one.
const MixerLibrary* mixerLibrary();

// Loads the libraries on a thread of their own, so a later mixerLibrary()
// finds them loaded (or waits for the load to end). Only the first call
// starts a thread.
void prepareMixerLibrary();
// Waits for that thread, if there is one; before the process ends, so that
// it is not torn down in the middle of loading a library.
void finishPreparing();

// The functions once mixerLibrary() has found them. Only code that runs
// with the output device open, which needs them, calls this.
const MixerLibrary& loadedMixer();

}  // namespace glyph::audio
