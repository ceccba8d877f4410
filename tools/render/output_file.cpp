// Temporary name, write, rename: the rename replaces the target in one step.
#include "tools/render/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace glyph::tools {

namespace fs = std::filesystem;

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

OutputFile::OutputFile(fs::path target) : target_(std::move(target)), temporary_(temporaryPathFor(target_)) {}

OutputFile::~OutputFile() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
}

std::string OutputFile::commit() {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) {
        fs::remove(temporary_, error);
        return target_.string() + ": " + error.message();
    }
    committed_ = true;
    return {};
}

std::string writeFileAtomically(const fs::path& path, const void* data, size_t size) {
    OutputFile output(path);
    std::FILE* file = std::fopen(output.temporaryPath().c_str(), "wb");
    if (file == nullptr) return path.string() + ": " + std::strerror(errno);
    int writeErrno = std::fwrite(data, 1, size, file) == size ? 0 : errno;
    if (std::fflush(file) != 0 && writeErrno == 0) writeErrno = errno;
    if (std::fclose(file) != 0 && writeErrno == 0) writeErrno = errno;
    if (writeErrno != 0) return path.string() + ": " + std::strerror(writeErrno);
    return output.commit();
}

}  // namespace glyph::tools
