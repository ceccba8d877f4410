// A one-line progress report on standard error for long runs: frames done
// of the total and the time so far, redrawn in place. Silent when standard
// error is not a terminal, so logs and pipes stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace glyph::tools {

class ProgressLine {
public:
    ProgressLine(int64_t total, bool enabled);
    ~ProgressLine();

    // Standard error is a terminal.
    static bool wanted();

    void update(int64_t done);
    void finish();

private:
    void draw(int64_t done);

    int64_t total_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace glyph::tools
