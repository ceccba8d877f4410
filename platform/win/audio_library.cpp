// The audio library's calls on Windows, over WINMM waveOut with Ogg Vorbis
// decoded by the reference decoder. Handles count up from 1 and are never
// reused, so a stale handle stays unknown (inactive) even after BASS_Free.
// No call reads the music file: each stream's own thread opens it; only
// whether a file of that name exists is asked before a stream is made.
#include <memory>
#include <string>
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

// A stream that has played to its end is replaced by the next one the
// player creates: it is forgotten, so a short piece restarted all night, or
// a file that never plays, keeps no more than the stream playing now.
void forgetEndedStreams() {
    auto& streams = library().streams;
    std::erase_if(streams, [](auto& entry) { return entry.second->hasEnded(); });
}

}  // namespace

DWORD BASS_GetVersion() { return kLibraryVersion; }

// WINMM is linked in: nothing to load.
void PrepareAudio() {}

BOOL BASS_Init(int device, DWORD, DWORD, HWND, const void*) {
    AudioLibrary& audio = library();
    if (audio.initialised) return TRUE;
    audio.initialised = true;
    // Each stream opens the device itself, in the file's own format; here
    // it is only decided whether there is one. No device means silence.
    audio.useDevice = device != kNoSoundDevice && waveOutGetNumDevs() > 0;
    return TRUE;
}

namespace {

HSTREAM nextHandle() {
    AudioLibrary& audio = library();
    audio.lastHandle += 1;
    if (audio.lastHandle == 0) audio.lastHandle = 1;
    return audio.lastHandle;
}

HSTREAM addStream(HSTREAM handle, std::unique_ptr<glyph::win::MusicChannel> channel) {
    library().streams.emplace_back(handle, std::move(channel));
    return handle;
}

}  // namespace

// The file is not read here: whether it plays is found out by the stream's
// thread, and one that does not ends at once, in silence. Only a name with
// no file (or a folder) behind it gives no stream, as the library does, so
// the player can turn to its own piece.
HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD, DWORD, DWORD) {
    AudioLibrary& audio = library();
    // Streams play files only; a memory image is not supported.
    if (!audio.initialised || fromMemory || file == nullptr) return 0;
    const DWORD attributes = GetFileAttributesA(static_cast<const char*>(file));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
    forgetEndedStreams();
    return addStream(nextHandle(), std::make_unique<glyph::win::MusicChannel>(static_cast<const char*>(file)));
}

HSTREAM BASS_StreamCreate(DWORD frequency, DWORD channels, DWORD, STREAMPROC* proc, void* user) {
    AudioLibrary& audio = library();
    if (!audio.initialised || proc == nullptr || (channels != 1 && channels != 2) || frequency == 0 ||
        frequency > 192000)
        return 0;
    forgetEndedStreams();
    const HSTREAM handle = nextHandle();
    return addStream(handle, std::make_unique<glyph::win::MusicChannel>(glyph::win::MusicChannel::Generator{
        handle, proc, user, static_cast<int32_t>(channels), static_cast<int32_t>(frequency)}));
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL, DWORD) {
    glyph::win::MusicChannel* channel = findStream(stream);
    if (channel == nullptr) return FALSE;
    return channel->play(library().useDevice) ? TRUE : FALSE;
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    glyph::win::MusicChannel* channel = findStream(handle);
    if (channel == nullptr) return 0;
    if (channel->isActive()) return 1;
    // Seen ended: its thread and event go now, not at the next stream.
    channel->hasEnded();
    return 0;
}

// Seeking is not offered by this decoder: a late start plays from the top.
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return FALSE; }

// Nor pausing: the music plays on while the explore mode's flight stands.
BOOL BASS_ChannelPause(DWORD) { return FALSE; }
BOOL BASS_ChannelPlay(DWORD handle, BOOL) { return BASS_ChannelIsActive(handle) != 0 ? TRUE : BASS_StreamPlay(handle, FALSE, 0); }

BOOL BASS_Free() {
    AudioLibrary& audio = library();
    for (auto& entry : audio.streams) entry.second->stop();
    audio.streams.clear();
    const bool wasInitialised = audio.initialised;
    audio.initialised = false;
    audio.useDevice = false;
    return wasInitialised ? TRUE : FALSE;
}
