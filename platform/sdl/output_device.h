// The audio output device under the stream calls: SDL's audio subsystem with
// SDL_mixer on top, opened once and closed once.
#pragma once

namespace glyph::audio {

// Opens the output at the given rate unless it is open already. When no real
// device can be opened, SDL's dummy driver takes its place, so playback
// still runs in real time with nothing heard. Never prints to the terminal.
// True when an output (real or dummy) is open.
bool openOutputDevice(int rate);
bool isOutputDeviceOpen();
// Closes the output and shuts SDL's audio down; harmless when not open.
void closeOutputDevice();

}  // namespace glyph::audio
