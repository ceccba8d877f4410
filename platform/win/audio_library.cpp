// The six audio library calls on Windows, over WINMM waveOut with Ogg Vorbis
// decoded by stb_vorbis. Handles count up from 1 and are never reused, so a
// stale handle stays unknown (inactive) even after BASS_Free.
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio_api.h"
#include "platform/win/music_channel.h"

#include <mmsystem.h>

namespace {

constexpr DWORD kLibraryVersion = 2;
// Device 0 asks for no sound: streams then run against the clock alone.
constexpr int kNoSoundDevice = 0;

struct AudioLibrary {
    bool initialised = false;
    bool useDevice = false;
    HSTREAM lastHandle = 0;
    std::vector<std::pair<HSTREAM, std::unique_ptr<glyph::win::MusicChannel>>> streams;
};

// Never destroyed: the player's teardown calls BASS_Free from a static
// destructor, which may run after this file's statics would be gone.
AudioLibrary& library() {
    static AudioLibrary* const instance = new AudioLibrary;
    return *instance;
}

glyph::win::MusicChannel* findStream(DWORD handle) {
    if (handle == 0) return nullptr;
    for (auto& [streamHandle, channel] : library().streams) {
        if (streamHandle == handle) return channel.get();
    }
    return nullptr;
}

}  // namespace

DWORD BASS_GetVersion() { return kLibraryVersion; }

BOOL BASS_Init(int device, DWORD, DWORD, HWND, const void*) {
    AudioLibrary& audio = library();
    if (audio.initialised) return TRUE;
    audio.initialised = true;
    // Each stream opens the device itself, in the file's own format; here
    // it is only decided whether there is one. No device means silence.
    audio.useDevice = device != kNoSoundDevice && waveOutGetNumDevs() > 0;
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD, DWORD, DWORD) {
    AudioLibrary& audio = library();
    // Streams play files only; a memory image is not supported.
    if (!audio.initialised || fromMemory || file == nullptr) return 0;
    auto channel = std::make_unique<glyph::win::MusicChannel>();
    if (!channel->open(static_cast<const char*>(file))) return 0;
    audio.lastHandle += 1;
    if (audio.lastHandle == 0) audio.lastHandle = 1;
    audio.streams.emplace_back(audio.lastHandle, std::move(channel));
    return audio.lastHandle;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL, DWORD) {
    glyph::win::MusicChannel* channel = findStream(stream);
    if (channel == nullptr) return FALSE;
    return channel->play(library().useDevice) ? TRUE : FALSE;
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    const glyph::win::MusicChannel* channel = findStream(handle);
    return channel != nullptr && channel->isActive() ? 1 : 0;
}

// Seeking is not offered by this decoder: a late start plays from the top.
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return FALSE; }

BOOL BASS_Free() {
    AudioLibrary& audio = library();
    for (auto& entry : audio.streams) entry.second->stop();
    audio.streams.clear();
    const bool wasInitialised = audio.initialised;
    audio.initialised = false;
    audio.useDevice = false;
    return wasInitialised ? TRUE : FALSE;
}
