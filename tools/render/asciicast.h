// An asciicast v2 recording written as it goes: the header line, then one
// output event per call, each a JSON line of time, "o" and the bytes the
// terminal received. Written under a temporary name until finish().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/render/output_file.h"

namespace glyph::tools {

// The bytes as the contents of a JSON string (without the quotes): quote,
// backslash and control bytes escaped, everything else (UTF-8) as it is.
std::string jsonStringContents(std::string_view bytes);

// Seconds with exactly three decimals: 60 -> "0.060".
std::string secondsOf(int64_t milliseconds);

class AsciicastWriter {
public:
    explicit AsciicastWriter(const std::filesystem::path& path);
    ~AsciicastWriter();
    AsciicastWriter(const AsciicastWriter&) = delete;
    AsciicastWriter& operator=(const AsciicastWriter&) = delete;

    // Each returns an empty string or a message naming the file.
    std::string open(int32_t width, int32_t height, std::string_view title);
    std::string output(int64_t atMs, std::string_view bytes);
    std::string finish();

    int64_t bytesWritten() const { return bytes_; }

private:
    std::string put(const std::string& line);

    OutputFile file_;
    std::FILE* stream_ = nullptr;
    int64_t bytes_ = 0;
};

}  // namespace glyph::tools
