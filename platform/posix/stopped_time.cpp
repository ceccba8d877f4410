// A sequence count guards the two values the stop handler changes: a reader
// that saw it odd, or changed under it, reads again. The handler's two
// updates each finish before the process stops or goes on, so no reader
// waits for long.
#include "platform/posix/stopped_time.h"

#include <atomic>
#include <ctime>

namespace glyph::term {

namespace {

static_assert(std::atomic<uint64_t>::is_always_lock_free, "the stop handler needs lock-free counters");

std::atomic<uint64_t> sequence{0};
std::atomic<uint64_t> stoppedAt{0};     // 0: not stopped
std::atomic<uint64_t> stoppedTotal{0};  // finished stops, in nanoseconds

uint64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

void markStopping() {
    sequence.fetch_add(1);
    // Never 0, which means running.
    stoppedAt.store(monotonicNanoseconds() | 1u);
    sequence.fetch_add(1);
}

void markContinued() {
    sequence.fetch_add(1);
    const uint64_t began = stoppedAt.load();
    if (began != 0) {
        const uint64_t now = monotonicNanoseconds();
        if (now > began) stoppedTotal.fetch_add(now - began);
        stoppedAt.store(0);
    }
    sequence.fetch_add(1);
}

uint64_t runningNanoseconds() {
    for (;;) {
        const uint64_t before = sequence.load();
        if ((before & 1u) != 0) continue;
        const uint64_t began = stoppedAt.load();
        const uint64_t total = stoppedTotal.load();
        // Read after the count: a stop that ended before it is in total.
        const uint64_t now = began != 0 ? began : monotonicNanoseconds();
        if (sequence.load() == before) return now - total;
    }
}

}  // namespace glyph::term
