// Temporary name, write, rename: the rename replaces the target in one step.
#include "tools/render/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/render/interrupted_output.h"

namespace glyph::tools {

namespace fs = std::filesystem;

// For target out/frame-00001.png in process 4242 this gives out/.frame-00001.png.4242.partial, and
// the leading dot hides it from plain listings.
fs::path OutputFile::temporaryPathFor(const fs::path& target) {
    // Appended piece by piece: prepending to a temporary string sets off a
    // false overlap warning in GCC 12's optimiser.
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += ".partial";
    return target.parent_path() / name;
}

// target_ is declared before temporary_, so temporaryPathFor reads the moved-in path; a slot of
// -1, from an over-long path or full slots, only means the file is not removed on a signal.
OutputFile::OutputFile(fs::path target)
    : target_(std::move(target)),
      temporary_(temporaryPathFor(target_)),
      interruptSlot_(rememberTemporaryFile(temporary_.c_str())) {}

OutputFile::~OutputFile() {
    if (!committed_) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
    // After a successful commit the slot is already -1, which forgetTemporaryFile ignores.
    forgetTemporaryFile(interruptSlot_);
}

std::string OutputFile::commit() {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
        const std::string message = target_.string() + ": " + error.message();
        // The message is built first because this remove reuses error.
        fs::remove(temporary_, error);
        return message;
    }
    committed_ = true;
    forgetTemporaryFile(interruptSlot_);
    interruptSlot_ = -1;
    return {};
}

std::string writeFileAtomically(const fs::path& path, const void* data, size_t size) {
    OutputFile output(path);
    std::FILE* file = std::fopen(output.temporaryPath().c_str(), "wb");
    if (file == nullptr) return path.string() + ": " + std::strerror(errno);
    // Only the first failure's errno is kept, and the file is still closed before returning; on
    // any early return output's destructor removes the temporary file.
    int writeErrno = std::fwrite(data, 1, size, file) == size ? 0 : errno;
    if (std::fflush(file) != 0 && writeErrno == 0) writeErrno = errno;
    if (std::fclose(file) != 0 && writeErrno == 0) writeErrno = errno;
    if (writeErrno != 0) return path.string() + ": " + std::strerror(writeErrno);
    return output.commit();
}

}  // namespace glyph::tools
