// The calls of the audio library that the music wrapper makes, declared
// under the library's names with the arguments the player passes. Our own
// layers implement them: SDL2_mixer on POSIX (platform/sdl), WINMM waveOut
// on Windows, and a recording fake for tests (platform/fake).
#pragma once

#include <cstdint>

#include "console_api.h"

typedef uint32_t HSTREAM;
typedef uint64_t QWORD;

// Positions are bytes of the decoded output (16-bit stereo at the rate given
// to BASS_Init), as the library counts them.
constexpr DWORD BASS_POS_BYTE = 0;

// Version word of the library; the player needs exactly 2.
DWORD BASS_GetVersion();
// Opens the output device. Repeated calls are harmless.
BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* classId);
// Creates a stream playing the named file; 0 when it cannot be opened or
// decoded. A layer that opens the file on the stream's own thread (Windows)
// returns a stream instead, which ends at once, in silence, when played.
HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length, DWORD flags);
// The library's callback for a stream whose samples the caller makes: it
// writes up to `length` bytes of 16-bit samples into `buffer` and returns how
// many it wrote, with BASS_STREAMPROC_END added once the stream has ended.
typedef DWORD(STREAMPROC)(HSTREAM handle, void* buffer, DWORD length, void* user);
constexpr DWORD BASS_STREAMPROC_END = 0x80000000u;
// Creates a stream of 16-bit samples at `frequency` in `channels` channels (1
// or 2) that `proc` makes as the stream plays, on the layer's own thread (or,
// in a web page, between the frames); 0 when the layer cannot play one. The
// proc is called for one stream at a time, never again once the stream has
// reported itself inactive, and never after BASS_Free.
HSTREAM BASS_StreamCreate(DWORD frequency, DWORD channels, DWORD flags, STREAMPROC* proc, void* user);
BOOL BASS_StreamPlay(HSTREAM stream, BOOL flush, DWORD flags);
// Non-zero while the stream plays; 0 for handle 0, unknown handles and ended streams.
DWORD BASS_ChannelIsActive(DWORD handle);
// Moves a playing stream to a position of its decoded output; FALSE for an
// unknown handle or a position the stream cannot reach.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position, DWORD mode);
// Pauses a playing stream where it is; it still counts as active.
BOOL BASS_ChannelPause(DWORD handle);
// Resumes a paused stream from where it was (restart FALSE) or plays it
// from the start (restart TRUE).
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Stops and releases every stream and closes the device; safe without BASS_Init.
// Also waits for a PrepareAudio still under way.
BOOL BASS_Free();

// Not a call of the audio library: a hint that its calls will come, so a
// layer that loads code for them can do so in the background instead of in
// the middle of the flight. Makes no audio call and plays nothing; calls
// after the first do nothing.
void PrepareAudio();
