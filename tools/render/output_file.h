// Output files appear whole or not at all: each is written under a hidden
// temporary name in its own folder and renamed into place once complete, so
// a failed or interrupted run never leaves a partial file under the real name.
// The temporary file is removed when the run fails, and on the signals that
// removeTemporaryFilesWhenInterrupted covers.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace glyph::tools {

class OutputFile {
public:
    explicit OutputFile(std::filesystem::path target);
    // Removes the temporary file unless it was committed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Where to write: ".NAME.PID.partial" beside the target, so the rename
    // stays inside one file system and two runs never share it.
    static std::filesystem::path temporaryPathFor(const std::filesystem::path& target);
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }

    // Renames the finished file to the target; a message naming the target
    // when that fails (the temporary file is removed then).
    std::string commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool committed_ = false;
    int interruptSlot_ = -1;  // where a signal handler finds the temporary path
};

// Writes `size` bytes as the whole of `path`, atomically. Empty on success,
// otherwise a message naming the file and the problem.
std::string writeFileAtomically(const std::filesystem::path& path, const void* data, size_t size);

}  // namespace glyph::tools
