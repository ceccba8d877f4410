// The player's presents in time: which frame each pass of the frame loop
// shows, when its present reaches the terminal and in which dither phase,
// for a loop whose work takes no time (each pass lasts exactly its sleep).
#pragma once

#include <cstdint>
#include <optional>

#include "app/flight.h"

namespace glyph::tools {

struct PresentSlot {
    int32_t frame;    // the frame the present shows; -1 before the first one
    int64_t atMs;     // the loop's clock after the pass's sleep
    bool oddPhase;    // the phase the player's present count gives
};

// Steps through the passes exactly as the frame loop does, with the clock
// moved only by the sleeps: a frame is due when more than one frame step has
// passed since the mark, every pass sleeps and then presents, and the loop
// ends at the pass that finds the frame limit reached.
class PresentSchedule {
public:
    // The loop of a scene whose timeline ends at this frame limit.
    explicit PresentSchedule(int32_t frameLimit = kFrameLimit) : frameLimit_(frameLimit) {}

    // The next pass's present; nothing once the loop has ended.
    std::optional<PresentSlot> next();

private:
    int32_t frameLimit_;
    int64_t now_ = 0;
    int64_t lastTick_ = 0;
    int32_t frame_ = -1;
    uint32_t presents_ = 0;
};

}  // namespace glyph::tools
