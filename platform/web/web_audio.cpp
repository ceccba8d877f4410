// The audio calls over the page's Web Audio API. The page decodes the music
// and plays it; a missing or undecodable file gives stream 0, which means
// silence, as on the other platforms. A generated stream's samples are made
// here, in blocks the page asks for between the frames (the engine has no
// thread of its own), and handed to the page to schedule.
#include <emscripten.h>

#include <vector>

#include "platform/audio_api.h"
#include "platform/web/browser_host.h"

namespace {
constexpr DWORD kVersion = 2;
constexpr int32_t kMaxBlockFrames = 16384;

struct Generator {
    HSTREAM handle;
    STREAMPROC* proc;
    void* user;
    int32_t channels;
    bool ended;
};

// Never destroyed: BASS_Free runs from the player's static teardown.
std::vector<Generator>& generators() {
    static auto* const table = new std::vector<Generator>();
    return *table;
}
}  // namespace

// The page's request for the next block of a generated stream: makes up to
// `frames` frames, hands them to the page and returns how many; 0 once the
// stream has ended or is unknown (after BASS_Free).
extern "C" EMSCRIPTEN_KEEPALIVE int32_t glyph_audio_render(uint32_t stream, int32_t frames) {
    static int16_t block[kMaxBlockFrames * 2];
    for (Generator& g : generators()) {
        if (g.handle != stream || g.ended) continue;
        if (frames > kMaxBlockFrames) frames = kMaxBlockFrames;
        if (frames <= 0) return 0;
        const DWORD frameBytes = static_cast<DWORD>(2 * g.channels);
        const DWORD answer = g.proc(g.handle, block, static_cast<DWORD>(frames) * frameBytes, g.user);
        DWORD bytes = answer & ~BASS_STREAMPROC_END;
        if (bytes > static_cast<DWORD>(frames) * frameBytes) bytes = static_cast<DWORD>(frames) * frameBytes;
        g.ended = (answer & BASS_STREAMPROC_END) != 0;
        const int32_t made = static_cast<int32_t>(bytes / frameBytes);
        glyph_host_audio_samples(stream, block, made, g.ended ? 1 : 0);
        return made;
    }
    return 0;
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

HSTREAM BASS_StreamCreate(DWORD frequency, DWORD channels, DWORD, STREAMPROC* proc, void* user) {
    if (proc == nullptr || (channels != 1 && channels != 2) || frequency == 0) return 0;
    const HSTREAM handle = glyph_host_audio_generated(frequency, channels);
    if (handle == 0) return 0;
    std::erase_if(generators(), [](const Generator& g) { return g.ended; });
    generators().push_back(Generator{handle, proc, user, static_cast<int32_t>(channels), false});
    return handle;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL, DWORD) { return glyph_host_audio_play(stream) != 0 ? TRUE : FALSE; }

DWORD BASS_ChannelIsActive(DWORD handle) { return handle != 0 && glyph_host_audio_is_active(handle) != 0 ? 1 : 0; }

// The page always starts the flight from its first frame: no seeking.
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return FALSE; }

// Nor pausing: the music plays on while the explore mode's flight stands.
BOOL BASS_ChannelPause(DWORD) { return FALSE; }
BOOL BASS_ChannelPlay(DWORD handle, BOOL) { return BASS_ChannelIsActive(handle) != 0 ? TRUE : BASS_StreamPlay(handle, FALSE, 0); }

BOOL BASS_Free() {
    generators().clear();
    glyph_host_audio_free();
    return TRUE;
}
