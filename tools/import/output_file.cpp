/*
 * outputRefusal checks an existing output name without following links and refuses anything but a
 * regular file, the input model, or a file recorded as read. writeInPlace writes to a temporary
 * beside the target and renames it over, so the name holds either the old file or the whole new
 * text.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace import {

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Retries after EINTR and after short writes; a write of zero bytes is reported as EIO so that the
// caller's errno has a meaning.
bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> outputRefusal(const std::string& output, const std::string& input,
                                         const std::vector<std::pair<uint64_t, uint64_t>>& filesRead) {
    struct stat out {};
    if (::lstat(output.c_str(), &out) != 0) return std::nullopt;  // a new name
    // A rename would replace a link, a device or a FIFO with a plain file.
    if (!S_ISREG(out.st_mode)) return std::string("is ") + kindOf(out.st_mode) + ", not a regular file";
    struct stat in {};
    // Device and inode catch the input under another spelling or a hard link; if the input cannot
    // be stat'ed, this test is skipped.
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return "is the input model";
    const std::pair<uint64_t, uint64_t> id{out.st_dev, out.st_ino};
    if (std::find(filesRead.begin(), filesRead.end(), id) != filesRead.end()) return "is a file the model was read from";
    return std::nullopt;
}

bool writeInPlace(const std::string& path, const std::string& text, std::string& reason) {
    std::string temporary = path + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the script gets what the umask allows,
    // as a file the tool created directly would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // fsync runs before the rename so the data is on disk before the name points at it.
    bool done = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // errno is saved now because close and rename may overwrite it.
    int error = errno;
    // A close failure is reported only when every earlier step succeeded; otherwise the first
    // error stands.
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && std::rename(temporary.c_str(), path.c_str()) != 0) {
        done = false;
        error = errno;
    }
    // On any failure the temporary is removed and the target keeps its old contents.
    if (!done) {
        ::unlink(temporary.c_str());
        reason = std::strerror(error);
    }
    return done;
}

}  // namespace import
