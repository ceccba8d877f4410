// One open, then every check on the open descriptor (no race between a look
// at the path and the open), then reads that stop one byte past the limit,
// so a file that grows after the check is still refused.
#include "scene/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace glyph {

namespace {

// Opening a FIFO for reading waits for a writer unless told not to; Windows
// has no such flag, and needs its own to read bytes untranslated.
#ifdef O_NONBLOCK
constexpr int kNoWait = O_NONBLOCK;
#else
constexpr int kNoWait = 0;
#endif
#ifdef O_BINARY
constexpr int kUntranslated = O_BINARY;
#else
constexpr int kUntranslated = 0;
#endif
#ifdef O_CLOEXEC
constexpr int kNotInherited = O_CLOEXEC;
#else
constexpr int kNotInherited = 0;
#endif

constexpr size_t kReadChunk = 1 << 16;

std::string kindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return "a folder";
    if (S_ISCHR(status.st_mode)) return "a character device";
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode)) return "a FIFO";
#endif
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode)) return "a block device";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(status.st_mode)) return "a socket";
#endif
    return "a special file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string tooLarge(size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    const Descriptor file(open(path.c_str(), O_RDONLY | kNoWait | kUntranslated | kNotInherited));
    if (file.get() < 0) return std::string("cannot open: ") + std::strerror(errno);
    struct stat status {};
    if (fstat(file.get(), &status) != 0) return std::string("cannot examine: ") + std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return kindOf(status) + ", not a regular file";
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxBytes) return tooLarge(maxBytes);

    // The size is a hint only: files of /proc say 0, and a file may grow.
    // Reserving it (and the end byte a script gets) keeps one allocation.
    std::vector<uint8_t> read;
    read.reserve(static_cast<size_t>(status.st_size) + 1);
    std::vector<uint8_t> chunk(kReadChunk);
    for (;;) {
        const size_t want = std::min(kReadChunk, maxBytes + 1 - read.size());
        const auto got = ::read(file.get(), chunk.data(), static_cast<unsigned>(want));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::string("cannot read: ") + std::strerror(errno);
        }
        if (got == 0) break;
        read.insert(read.end(), chunk.begin(), chunk.begin() + got);
        if (read.size() > maxBytes) return tooLarge(maxBytes);
    }
    bytes = std::move(read);
    return std::nullopt;
}

}  // namespace glyph
