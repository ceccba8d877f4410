// The frame loop's arithmetic with its own constants; a test runs the real
// loop over the null platform and checks that both agree frame for frame.
#include "tools/render/present_schedule.h"

#include "app/flight.h"

namespace glyph::tools {

std::optional<PresentSlot> PresentSchedule::next() {
    if (frame_ >= frameLimit_) return std::nullopt;
    if (now_ - lastTick_ > kFrameStepMs) {
        while (now_ - lastTick_ > kFrameStepMs) {
            frame_ += 1;
            lastTick_ += kFrameStepMs;
        }
    }
    now_ += kPassSleepMs;
    presents_ += 1;
    return PresentSlot{frame_, now_, (presents_ & 1u) != 0};
}

}  // namespace glyph::tools
