// Opening a music file for the mixer. Only a regular file is music: a FIFO,
// a device, a directory or a socket named as the music file is no music,
// and finding that out never waits.
#pragma once

#include <SDL_mixer.h>

namespace glyph::audio {

// The file decoded by the mixer, or null when it is not a regular file or
// does not decode. The open never blocks (a FIFO without a writer would
// hold the frame loop for good), and the file is checked and read through
// the same descriptor, so the name cannot be swapped for something else in
// between. A name ending in ".ogg" is decoded as Ogg only, as the mixer's
// own file loader does; any other name by its content.
Mix_Music* loadMusicFile(const char* path);

}  // namespace glyph::audio
