// The audio library's calls over SDL_mixer. A file's stream is a Mix_Music:
// decoded piecewise from its file while it plays, so memory stays small
// whatever the length of the piece. A stream made by a callback plays
// through the mixer's music hook. SDL_mixer plays one music at a time,
// which is all the player needs (it starts a stream only when the last one
// has ended); playing a stream stops the one before it.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_api.h"
#include "platform/sdl/generated_stream.h"
#include "platform/sdl/mixer_library.h"
#include "platform/sdl/music_file.h"
#include "platform/sdl/output_device.h"

namespace {

// Every call that reaches the mixer runs with the output device open, which
// loaded it.
const glyph::audio::MixerLibrary& mixer() { return glyph::audio::loadedMixer(); }

constexpr DWORD kVersion = 2;
constexpr DWORD kActivePlaying = 1;

struct Stream {
    HSTREAM handle;
    std::string path;
    Mix_Music* music;  // null once released; playing it again reloads it
    // A stream made by a callback instead of a file.
    std::unique_ptr<glyph::audio::GeneratedStream> generated;
};

// Touched only by the calls, which all come from the main thread.
struct StreamTable {
    std::vector<Stream> streams;
    HSTREAM lastHandle = 0;
    // The generated stream the music hook feeds from, if any.
    glyph::audio::GeneratedStream* hooked = nullptr;
};

// The table outlives every static object that may call BASS_Free from its
// destructor, whatever the order of destruction: it is never destroyed.
StreamTable& table() {
    static StreamTable* const instance = new StreamTable();
    return *instance;
}

// The handle of the stream SDL_mixer is playing, 0 when none. The audio
// thread clears it when the piece ends; reading it is how
// BASS_ChannelIsActive avoids the audio lock, so it never waits for the
// mixer.
std::atomic<HSTREAM> playingHandle{0};

// Runs with the audio lock held, on the audio thread when the piece has
// played out, or inside Mix_HaltMusic.
void onMusicFinished() { playingHandle.store(0, std::memory_order_release); }

// Runs on the audio thread when a generated stream has played out.
void onGeneratedEnded(HSTREAM handle) {
    HSTREAM expected = handle;
    playingHandle.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

// Takes the hook off its generated stream; once this returns (it takes the
// audio lock) the audio thread no longer calls into that stream.
void unhookGenerated() {
    if (table().hooked == nullptr) return;
    mixer().Mix_HookMusic(nullptr, nullptr);
    table().hooked = nullptr;
}

// Generated streams that have played out are forgotten: one cannot be played
// again, and the player makes a new one to start over.
void forgetEndedGenerated() {
    if (table().hooked != nullptr && table().hooked->hasEnded()) unhookGenerated();
    std::erase_if(table().streams, [](const Stream& s) {
        return s.generated != nullptr && s.generated.get() != table().hooked && s.generated->hasEnded();
    });
}

Stream* findStream(HSTREAM handle) {
    if (handle == 0) return nullptr;
    for (Stream& s : table().streams) {
        if (s.handle == handle) return &s;
    }
    return nullptr;
}

HSTREAM nextHandle() {
    HSTREAM& last = table().lastHandle;
    do {
        ++last;
    } while (last == 0 || findStream(last) != nullptr);
    return last;
}

// Streams that have played out keep their handles but give back their
// decoders and open files, so a short piece restarted all night does not
// pile up one decoder per restart.
void releaseIdleDecoders() {
    const HSTREAM playing = playingHandle.load(std::memory_order_acquire);
    for (Stream& s : table().streams) {
        if (s.music != nullptr && s.handle != playing) {
            mixer().Mix_FreeMusic(s.music);
            s.music = nullptr;
        }
    }
}

}  // namespace

void PrepareAudio() { glyph::audio::prepareMixerLibrary(); }

DWORD BASS_GetVersion() { return kVersion; }

BOOL BASS_Init(int, DWORD frequency, DWORD, HWND, const void*) {
    const bool wasOpen = glyph::audio::isOutputDeviceOpen();
    if (!glyph::audio::openOutputDevice(frequency <= 0x7FFFFFFF ? static_cast<int>(frequency) : 0)) return FALSE;
    if (!wasOpen) mixer().Mix_HookMusicFinished(&onMusicFinished);
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length, DWORD) {
    // Only whole files read from disk are supported; the player asks for
    // nothing else.
    if (fromMemory || file == nullptr || offset != 0 || length != 0) return 0;
    if (!glyph::audio::isOutputDeviceOpen()) return 0;
    const char* path = static_cast<const char*>(file);
    Mix_Music* music = glyph::audio::loadMusicFile(path);
    if (music == nullptr) return 0;
    // A file cut short after its headers loads, but its end cannot be
    // found and the mixer refuses to play it: no stream, as for any file
    // that does not decode. (A length the format does not tell is -1.)
    if (mixer().Mix_MusicDuration(music) == 0.0) {
        mixer().Mix_FreeMusic(music);
        return 0;
    }
    releaseIdleDecoders();
    const HSTREAM handle = nextHandle();
    table().streams.push_back(Stream{handle, path, music, nullptr});
    return handle;
}

HSTREAM BASS_StreamCreate(DWORD frequency, DWORD channels, DWORD, STREAMPROC* proc, void* user) {
    if (proc == nullptr || (channels != 1 && channels != 2) || frequency == 0 || frequency > 0x7FFFFFFF) return 0;
    if (!glyph::audio::isOutputDeviceOpen()) return 0;
    int deviceRate = 0, deviceChannels = 0;
    Uint16 deviceFormat = 0;
    if (mixer().Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) return 0;
    SDL_AudioStream* converter = nullptr;
    if (deviceRate != static_cast<int>(frequency) || deviceChannels != static_cast<int>(channels) ||
        deviceFormat != AUDIO_S16SYS) {
        converter = mixer().SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(frequency),
                                               deviceFormat, static_cast<Uint8>(deviceChannels), deviceRate);
        if (converter == nullptr) return 0;
    }
    forgetEndedGenerated();
    const HSTREAM handle = nextHandle();
    auto generated = std::make_unique<glyph::audio::GeneratedStream>(handle, proc, user, static_cast<int>(channels),
                                                                     converter);
    generated->onEnded = &onGeneratedEnded;
    table().streams.push_back(Stream{handle, std::string(), nullptr, std::move(generated)});
    return handle;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL, DWORD) {
    Stream* s = findStream(stream);
    if (s == nullptr || !glyph::audio::isOutputDeviceOpen()) return FALSE;
    if (s->generated != nullptr) {
        glyph::audio::GeneratedStream* generated = s->generated.get();
        if (generated->hasEnded()) return FALSE;
        if (table().hooked == generated) return TRUE;
        // A file's music stops (its finished hook clears the handle) before
        // the hook starts the new stream.
        mixer().Mix_HaltMusic();
        playingHandle.store(stream, std::memory_order_release);
        mixer().Mix_HookMusic(&glyph::audio::GeneratedStream::fill, generated);
        table().hooked = generated;
        return TRUE;
    }
    unhookGenerated();
    if (s->music == nullptr) s->music = glyph::audio::loadMusicFile(s->path.c_str());
    if (s->music == nullptr) return FALSE;
    // Whatever Mix_PlayMusic does to the previous piece (its end, its
    // finished hook) happens before it returns, so after the store below
    // only the new piece can clear the handle. A piece too short to outlive
    // the gap before the store is caught by asking the mixer once more.
    if (mixer().Mix_PlayMusic(s->music, 0) != 0) {
        playingHandle.store(0, std::memory_order_release);
        return FALSE;
    }
    playingHandle.store(stream, std::memory_order_release);
    if (mixer().Mix_PlayingMusic() == 0) {
        HSTREAM expected = stream;
        playingHandle.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
    }
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position, DWORD mode) {
    if (mode != BASS_POS_BYTE || handle == 0 || playingHandle.load(std::memory_order_acquire) != handle) return FALSE;
    // A generated stream is made forwards only: its maker decides where it begins.
    if (const Stream* s = findStream(handle); s == nullptr || s->generated != nullptr) return FALSE;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (mixer().Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0) return FALSE;
    const double seconds = static_cast<double>(position) / (static_cast<double>(frequency) * 4.0);
    return mixer().Mix_SetMusicPosition(seconds) == 0 ? TRUE : FALSE;
}

// A paused piece keeps its handle as the one playing: it is still active.
BOOL BASS_ChannelPause(DWORD handle) {
    if (handle == 0 || playingHandle.load(std::memory_order_acquire) != handle) return FALSE;
    mixer().Mix_PauseMusic();
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    if (handle == 0 || playingHandle.load(std::memory_order_acquire) != handle) return BASS_StreamPlay(handle, FALSE, 0);
    if (restart) mixer().Mix_SetMusicPosition(0.0);
    mixer().Mix_ResumeMusic();
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    return handle != 0 && playingHandle.load(std::memory_order_acquire) == handle ? kActivePlaying : 0;
}

BOOL BASS_Free() {
    glyph::audio::finishPreparing();
    StreamTable& t = table();
    const bool wasOpen = glyph::audio::isOutputDeviceOpen();
    if (wasOpen) {
        unhookGenerated();
        mixer().Mix_HaltMusic();
        mixer().Mix_HookMusicFinished(nullptr);
    }
    playingHandle.store(0, std::memory_order_release);
    for (Stream& s : t.streams) {
        if (s.music != nullptr) mixer().Mix_FreeMusic(s.music);
    }
    t.streams.clear();
    t.streams.shrink_to_fit();
    glyph::audio::closeOutputDevice();
    return wasOpen ? TRUE : FALSE;
}
