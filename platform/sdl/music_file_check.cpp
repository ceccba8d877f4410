// The named music file checked with the decoder the mixer plays Ogg Vorbis
// through (vorbisfile): one open that never waits, the kind of file asked of
// the open descriptor, and the stream's headers read from it as from a pipe
// (no seek callback), so the check reads a few kilobytes whatever the size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/music_file_check.h"

namespace glyph {

namespace {

std::string kindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return "a folder";
    if (S_ISCHR(status.st_mode)) return "a character device";
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
    if (S_ISBLK(status.st_mode)) return "a block device";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    return "a special file";
}

size_t readDescriptor(void* buffer, size_t size, size_t count, void* source) {
    const int fd = *static_cast<const int*>(source);
    if (size == 0) return 0;
    for (;;) {
        const ssize_t got = read(fd, buffer, size * count);
        if (got >= 0) {
            // vorbisfile tells a failed read from the end of the data by errno.
            errno = 0;
            return static_cast<size_t>(got) / size;
        }
        if (errno != EINTR) return 0;
    }
}

}  // namespace

std::optional<std::string> musicFileRefusal(const char* path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot open: ") + std::strerror(errno);
    std::optional<std::string> refusal;
    struct stat status{};
    if (fstat(fd, &status) != 0) {
        refusal = std::string("cannot examine: ") + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        refusal = kindOf(status) + ", not a regular file";
    } else {
        int source = fd;
        OggVorbis_File vorbis{};
        const ov_callbacks callbacks{&readDescriptor, nullptr, nullptr, nullptr};
        // On failure vorbisfile has released what it took; on success the
        // headers are read and nothing more.
        if (ov_test_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0) {
            refusal = "not an Ogg Vorbis file";
        } else {
            ov_clear(&vorbis);
        }
    }
    close(fd);
    return refusal;
}

}  // namespace glyph
