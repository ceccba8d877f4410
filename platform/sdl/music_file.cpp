// The music file's open, type check and hand-over to the mixer through one
// descriptor.
#include "platform/sdl/music_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/mixer_library.h"

namespace glyph::audio {

namespace {

Mix_MusicType typeByName(const char* path) {
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && strcasecmp(dot, ".ogg") == 0 ? MUS_OGG : MUS_NONE;
}

// A descriptor of the file when it is a regular one, else -1.
int openRegularFile(const char* path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer, and some devices wait for a carrier.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    // A regular file ignores the flag; the decoder gets a plain descriptor.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

Mix_Music* loadMusicFile(const char* path) {
    if (path == nullptr) return nullptr;
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    const MixerLibrary& sdl = loadedMixer();
    SDL_RWops* source = sdl.SDL_RWFromFP(file, SDL_TRUE);
    if (source == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    // The mixer closes the source when loading fails as well as when the
    // music is freed.
    return sdl.Mix_LoadMUSType_RW(source, typeByName(path), 1);
}

}  // namespace glyph::audio
