// Paths are resolved through every symbolic link before they are judged, and
// the file is opened without following a link at its last step, without
// waiting on a writer (a FIFO) and without becoming a controlling terminal;
// its type is then checked on the descriptor itself.
#include "confined_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace import {

namespace {

namespace fs = std::filesystem;

// Owns the descriptor and closes it when destroyed; reads go through pread at its own position, so
// the descriptor's offset never moves, and the size is fixed at what fstat reported when it was
// opened.
class FileStream : public Assimp::IOStream {
public:
    FileStream(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileStream() override { ::close(fd_); }

    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0 || count == 0) return 0;
        // Refuses a size times count that would wrap size_t, returning 0 elements.
        if (count > SIZE_MAX / size) return 0;
        const size_t wanted = size * count;
        size_t done = 0;
        auto* out = static_cast<char*>(buffer);
        while (done < wanted) {
            const ssize_t n = ::pread(fd_, out + done, wanted - done, static_cast<off_t>(position_ + done));
            // A read interrupted by a signal is retried; 0 (end of file) or an error ends the loop
            // with what was read so far.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        position_ += done;
        // Only whole elements are reported, yet the position moves by every byte read: with size
        // 4, count 3 and 10 bytes left, the position advances by 10 and 2 is returned.
        return done / size;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        uint64_t base = 0;
        if (origin == aiOrigin_CUR) base = position_;
        else if (origin == aiOrigin_END) base = size_;
        else if (origin != aiOrigin_SET) return aiReturn_FAILURE;
        // The offset is checked alone first so base plus offset cannot wrap; from the end only an
        // offset of 0 passes, and a position equal to the size is allowed.
        if (offset > size_ || base + offset > size_) return aiReturn_FAILURE;
        position_ = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return static_cast<size_t>(position_); }
    size_t FileSize() const override { return static_cast<size_t>(size_); }
    void Flush() override {}

private:
    int fd_;
    uint64_t size_;
    uint64_t position_ = 0;
};

// A plain prefix test; because root_ ends in '/', "/a/bc" is not taken to be within "/a/b/".
bool within(const std::string& path, const std::string& root) { return path.compare(0, root.size(), root) == 0; }

// fs::canonical needs the path to exist and resolves every link along it; any failure becomes an
// empty string, which callers read as nothing there.
std::string canonicalOrEmpty(const fs::path& path) {
    std::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    return error ? std::string() : resolved.string();
}

}  // namespace

ConfinedIOSystem::ConfinedIOSystem(const std::string& modelPath) {
    const fs::path model = fs::absolute(fs::path(modelPath));
    modelFile_ = canonicalOrEmpty(model);
    root_ = canonicalOrEmpty(model.parent_path());
    // The slash is added unless the folder already ends in one, as the filesystem root does.
    if (!root_.empty() && root_.back() != '/') root_ += '/';
}

void ConfinedIOSystem::refuse(const std::string& reason) const {
    // Keeps only the first reason; refusal_ is mutable so the const judge can record one.
    if (!refusal_) refusal_ = reason;
}

ConfinedIOSystem::Verdict ConfinedIOSystem::judge(const std::string& path, std::string& resolved) const {
    // An empty root means the model's folder did not resolve, so every path is then treated as
    // missing.
    if (path.empty() || root_.empty()) return Verdict::Missing;
    resolved = canonicalOrEmpty(fs::absolute(fs::path(path)));
    if (resolved.empty()) return Verdict::Missing;  // nothing there: the reader decides what that means
    // The model itself is allowed by exact name; anything else must lie under the folder after
    // links are resolved, so a link pointing out of it is refused.
    if (resolved != modelFile_ && !within(resolved, root_)) {
        refuse("refers to a file outside its folder: " + path);
        return Verdict::Refused;
    }
    struct stat info {};
    if (::stat(resolved.c_str(), &info) != 0) return Verdict::Missing;
    if (!S_ISREG(info.st_mode)) {
        refuse("refers to something that is not a regular file: " + path);
        return Verdict::Refused;
    }
    return Verdict::Allowed;
}

bool ConfinedIOSystem::Exists(const char* path) const {
    std::string resolved;
    // Both a missing and a refused file read as absent, but only a refusal is recorded.
    return path != nullptr && judge(path, resolved) == Verdict::Allowed;
}

int ConfinedIOSystem::openChecked(const std::string& path, uint64_t& size) {
    std::string resolved;
    if (judge(path, resolved) != Verdict::Allowed) return -1;
    // Between the check and the open the name may be swapped: the open does
    // not follow a link at the last step and does not wait, and the type and
    // size are checked again on what was opened.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refuse("refers to something that is not a regular file: " + path);
        return -1;
    }
    // The limit is the same for the model and its companions; only the message differs, giving the
    // limit in MB (1 << 30 bytes shows as 1024 MB).
    if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        const std::string limit = std::to_string(kMaxFileBytes >> 20) + " MB";
        refuse(resolved == modelFile_ ? "larger than " + limit : "refers to a file larger than " + limit + ": " + path);
        return -1;
    }
    // Only files that pass every check are recorded, as device and inode.
    opened_.emplace_back(info.st_dev, info.st_ino);
    size = static_cast<uint64_t>(info.st_size);
    return fd;
}

Assimp::IOStream* ConfinedIOSystem::Open(const char* path, const char* mode) {
    // Any mode that could write, append or update is turned away without recording a refusal; a
    // returned stream belongs to the caller and is freed through Close.
    if (path == nullptr || mode == nullptr || std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr ||
        std::strchr(mode, '+') != nullptr)
        return nullptr;
    uint64_t size = 0;
    const int fd = openChecked(path, size);
    return fd < 0 ? nullptr : new FileStream(fd, size);
}

void ConfinedIOSystem::Close(Assimp::IOStream* stream) { delete stream; }

bool ConfinedIOSystem::readAll(const std::string& path, std::vector<uint8_t>& bytes) {
    uint64_t size = 0;
    const int fd = openChecked(path, size);
    if (fd < 0) return false;
    // The stream on the stack closes the descriptor when readAll returns.
    FileStream stream(fd, size);
    bytes.resize(static_cast<size_t>(size));
    // True only when every byte fstat reported was read, so a file that shrank after the open
    // gives false; an empty file gives true with no bytes.
    return stream.Read(bytes.data(), 1, bytes.size()) == bytes.size();
}

}  // namespace import
