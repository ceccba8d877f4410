// The six audio calls over the page's Web Audio API. The page decodes the
// music and plays it; a missing or undecodable file gives stream 0, which
// means silence, as on the other platforms.
#include "platform/audio_api.h"
#include "platform/web/browser_host.h"

namespace {
constexpr DWORD kVersion = 2;
}

DWORD BASS_GetVersion() { return kVersion; }

// The page's audio is part of the browser: nothing to load.
void PrepareAudio() {}

// The page opened its audio output on the key that started the flight
// (browsers allow sound only after a user gesture), so there is nothing
// left to open here.
BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) { return TRUE; }

// Only files are played; the player never streams from memory.
HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD, DWORD, DWORD) {
    if (fromMemory != FALSE || file == nullptr) return 0;
    return glyph_host_audio_open(static_cast<const char*>(file));
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL, DWORD) { return glyph_host_audio_play(stream) != 0 ? TRUE : FALSE; }

DWORD BASS_ChannelIsActive(DWORD handle) { return handle != 0 && glyph_host_audio_is_active(handle) != 0 ? 1 : 0; }

// The page always starts the flight from its first frame: no seeking.
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return FALSE; }

// Nor pausing: the music plays on while the explore mode's flight stands.
BOOL BASS_ChannelPause(DWORD) { return FALSE; }
BOOL BASS_ChannelPlay(DWORD handle, BOOL) { return BASS_ChannelIsActive(handle) != 0 ? TRUE : BASS_StreamPlay(handle, FALSE, 0); }

BOOL BASS_Free() {
    glyph_host_audio_free();
    return TRUE;
}
