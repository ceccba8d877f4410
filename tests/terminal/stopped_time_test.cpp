// The player's clock stands still while the process is stopped: a flight
// suspended with Ctrl-Z goes on from the frame it showed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/posix/stopped_time.h"

namespace glyph::term {
namespace {

TEST(StoppedTime, TheClockLeavesOutTheTimeSpentStopped) {
    using std::chrono::steady_clock;
    constexpr uint64_t kStopNs = 60'000'000;
    const steady_clock::time_point realStart = steady_clock::now();
    const uint64_t start = runningNanoseconds();

    markStopping();
    const uint64_t atStop = runningNanoseconds();
    std::this_thread::sleep_for(std::chrono::nanoseconds(kStopNs));
    EXPECT_EQ(runningNanoseconds(), atStop) << "the clock ran while stopped";
    markContinued();

    const uint64_t afterwards = runningNanoseconds();
    const auto realElapsed =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(steady_clock::now() - realStart).count());
    EXPECT_GE(atStop, start);
    EXPECT_GE(afterwards, atStop) << "the clock went back";
    EXPECT_LE(afterwards - start + kStopNs, realElapsed) << "the stop was counted";
    // Continued without a stop (a continue signal from outside): nothing changes.
    markContinued();
    EXPECT_GE(runningNanoseconds(), afterwards);
}

}  // namespace
}  // namespace glyph::term
