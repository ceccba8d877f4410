// One clock read per mark; the marks sit between whole stage calls, never
// inside per-pixel loops, so the probe's own cost stays small.
#include "tools/bench/stage_clock.h"

namespace glyph::tools {

namespace {
int64_t nanoseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}
}  // namespace

void StageClock::enter(Stage stage) {
    const auto now = std::chrono::steady_clock::now();
    if (running_) totals_[static_cast<size_t>(current_)] += nanoseconds(now - since_);
    current_ = stage;
    since_ = now;
    running_ = true;
}

void StageClock::stop() {
    if (!running_) return;
    totals_[static_cast<size_t>(current_)] += nanoseconds(std::chrono::steady_clock::now() - since_);
    running_ = false;
}

}  // namespace glyph::tools
