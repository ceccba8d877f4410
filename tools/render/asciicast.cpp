// asciicast v2: newline-delimited JSON. No timestamp or environment goes in
// the header, so the same frames always give the same file.
#include "tools/render/asciicast.h"

#include <cerrno>
#include <cstring>

namespace glyph::tools {

std::string jsonStringContents(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // JSON requires quote and backslash to be escaped with a backslash.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string secondsOf(int64_t milliseconds) {
    char text[32];
    // 1234 ms gives "1.234"; the remainder is zero-padded to three digits.
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    return text;
}

AsciicastWriter::AsciicastWriter(const std::filesystem::path& path) : file_(path) {}

AsciicastWriter::~AsciicastWriter() {
    // The stream is closed without a commit, so an unfinished writer never reaches the target
    // name.
    if (stream_ != nullptr) std::fclose(stream_);
}

std::string AsciicastWriter::put(const std::string& line) {
    // A write before open or after finish fails with a message.
    if (stream_ == nullptr) return file_.target().string() + ": not open";
    if (std::fwrite(line.data(), 1, line.size(), stream_) != line.size()) {
        return file_.target().string() + ": " + std::strerror(errno);
    }
    // Only lines written in full are counted.
    bytes_ += static_cast<int64_t>(line.size());
    return {};
}

std::string AsciicastWriter::open(int32_t width, int32_t height, std::string_view title) {
    // All writing goes to the temporary path; the target name is written only by commit.
    stream_ = std::fopen(file_.temporaryPath().c_str(), "wb");
    if (stream_ == nullptr) return file_.target().string() + ": " + std::strerror(errno);
    std::string header = "{\"version\": 2, \"width\": ";
    header += std::to_string(width);
    header += ", \"height\": ";
    header += std::to_string(height);
    header += ", \"title\": \"";
    header += jsonStringContents(title);
    header += "\"}\n";
    return put(header);
}

std::string AsciicastWriter::output(int64_t atMs, std::string_view bytes) {
    // Appended piece by piece, as a prepend to a temporary string sets off a
    // false overlap warning in GCC 12's optimiser.
    std::string event = "[";
    event += secondsOf(atMs);
    event += ", \"o\", \"";
    event += jsonStringContents(bytes);
    event += "\"]\n";
    return put(event);
}

std::string AsciicastWriter::finish() {
    if (stream_ == nullptr) return file_.target().string() + ": not open";
    // errno from the flush is saved before fclose can change it, and a close error is kept only
    // when the flush succeeded.
    int failure = std::fflush(stream_) != 0 ? errno : 0;
    if (std::fclose(stream_) != 0 && failure == 0) failure = errno;
    // Cleared before any return, so the destructor never closes the stream a second time.
    stream_ = nullptr;
    if (failure != 0) return file_.target().string() + ": " + std::strerror(failure);
    // The commit is reached only after a clean flush and close.
    return file_.commit();
}

}  // namespace glyph::tools
