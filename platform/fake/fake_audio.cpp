// Recording fake of the audio library's calls, with scripted results.
#include "platform/fake/fake_platform.h"

using fake::platform;

// Not recorded: the fakes record the audio library's calls, and this is none.
void PrepareAudio() {
    // The post-increment makes only the first call see 0, so presentsBeforeAudioPrepared holds the
    // number of WriteConsoleOutputA calls logged at that first call. Later calls only raise
    // audioPrepared; for example, two writes followed by two PrepareAudio calls leave
    // audioPrepared at 2 and presentsBeforeAudioPrepared at 2.
    if (platform().audioPrepared++ == 0) platform().presentsBeforeAudioPrepared = platform().count("WriteConsoleOutputA");
}

DWORD BASS_GetVersion() {
    fake::record("BASS_GetVersion");
    return platform().bassVersion;
}

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* classId) {
    // Pointer arguments are logged only as whether they are set (1 or 0), so tests compare them
    // without depending on addresses.
    fake::record("BASS_Init", {device, frequency, flags, window != nullptr, classId != nullptr});
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length, DWORD flags) {
    fake::record("BASS_StreamCreateFile", {fromMemory, offset, length, flags}, file ? static_cast<const char*>(file) : "");
    // createResults is a script used front to back, one handle per call; once it is empty, every
    // later call returns 0.
    if (platform().createResults.empty()) return 0;
    const HSTREAM h = platform().createResults.front();
    platform().createResults.pop_front();
    return h;
}

HSTREAM BASS_StreamCreate(DWORD frequency, DWORD channels, DWORD flags, STREAMPROC* proc, void* user) {
    fake::record("BASS_StreamCreate", {frequency, channels, flags, proc != nullptr});
    // The callback and its argument are kept even when the create returns 0, so a test can call
    // streamProc itself.
    platform().streamProc = proc;
    platform().streamProcUser = user;
    if (platform().procCreateResults.empty()) return 0;
    const HSTREAM h = platform().procCreateResults.front();
    platform().procCreateResults.pop_front();
    return h;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL flush, DWORD flags) {
    fake::record("BASS_StreamPlay", {stream, flush, flags});
    return TRUE;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position, DWORD mode) {
    fake::record("BASS_ChannelSetPosition", {handle, static_cast<int64_t>(position), mode});
    return TRUE;
}

BOOL BASS_ChannelPause(DWORD handle) {
    fake::record("BASS_ChannelPause", {handle});
    return TRUE;
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    fake::record("BASS_ChannelPlay", {handle, restart});
    return TRUE;
}

DWORD BASS_ChannelIsActive(DWORD handle) {
    fake::record("BASS_ChannelIsActive", {handle});
    // Without a hook every channel answers 0.
    return platform().isActiveHook ? platform().isActiveHook(handle) : 0;
}

BOOL BASS_Free() {
    fake::record("BASS_Free");
    return TRUE;
}
