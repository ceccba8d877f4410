/*
 * Checks where a recording may go and writes it so that the path ends up either unchanged or
 * holding the whole text. recordingRefusal accepts a name that does not exist yet in a folder that
 * does, or an existing regular file that is none of the inputs. writeRecording puts the text in a
 * hidden ".partial" file with a random number in the same folder, and renames it over the path
 * only after the write and flush succeeded. On any failure the partial file is removed and the
 * reason is handed back as one line.
 */
#include "app/recording_file.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace glyph {

namespace fs = std::filesystem;

namespace {

const char* kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::symlink: return "a symbolic link";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

}  // namespace

std::optional<std::string> recordingRefusal(const std::string& path, const std::vector<std::string>& inputs) {
    std::error_code error;
    // symlink_status judges a link itself rather than what it points to, so a link is refused
    // below instead of being followed.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) {
        const fs::path folder = fs::path(path).parent_path();
        // A bare file name has an empty parent and means the current folder, which is not checked.
        if (!folder.empty() && !fs::is_directory(folder, error)) return "is in no folder that exists";
        return std::nullopt;
    }
    // Reached only when the path exists or could not be inspected; an inspection error is reported
    // as its system message.
    if (error) return error.message();
    // A rename would replace a link, a device or a FIFO with a plain file.
    if (status.type() != fs::file_type::regular) return std::string("is ") + kindOf(status.type()) + ", not a regular file";
    for (const std::string& input : inputs) {
        // Comparing by identity also catches the same file reached by another spelling of its
        // path; an empty input is skipped.
        if (!input.empty() && fs::equivalent(path, input, error)) return "is the file the flight is read from";
    }
    return std::nullopt;
}

bool writeRecording(const std::string& path, const std::string& text, std::string& reason) {
    const fs::path target(path);
    std::random_device random;
    const fs::path temporary =
        target.parent_path() / ("." + target.filename().string() + "." + std::to_string(random()) + ".partial");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            reason = "cannot be written beside it";
            return false;
        }
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            reason = "the disk refused the whole recording";
            file.close();
            std::error_code ignored;
            // The incomplete temporary is removed, so the target is never replaced by part of the
            // text.
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The stream was closed at the end of the block above, so the renamed file is complete.
    fs::rename(temporary, target, error);
    if (error) {
        reason = error.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace glyph
