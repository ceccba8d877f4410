// Redraws at most ten times a second; a terminal flooded with carriage
// returns slows the run it reports on.
#include "tools/render/progress_line.h"

#include <unistd.h>

namespace glyph::tools {

ProgressLine::ProgressLine(int64_t total, bool enabled)
    : total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()), lastDraw_(start_) {}

ProgressLine::~ProgressLine() { finish(); }

bool ProgressLine::wanted() { return isatty(STDERR_FILENO) != 0; }

void ProgressLine::update(int64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the final count always print; any other count is skipped when less than
    // 100 ms have passed since the last draw.
    if (done < total_ && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    draw(done);
}

void ProgressLine::draw(int64_t done) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // The carriage return goes back to the line's start, so each draw overwrites the one before.
    std::fprintf(stderr, "\r%lld / %lld frames, %.1f s", static_cast<long long>(done), static_cast<long long>(total_),
                 seconds);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::finish() {
    // The newline is written once and only after a draw, so the destructor's call after an
    // explicit finish adds nothing.
    if (!enabled_ || !drawn_) return;
    std::fputc('\n', stderr);
    drawn_ = false;
}

}  // namespace glyph::tools
