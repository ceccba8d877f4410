// The benchmark's stage probe: attributes the time between two marks to
// the stage entered at the first, in nanoseconds of the steady clock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "raster/stage_probe.h"

namespace glyph::tools {

class StageClock : public StageProbe {
public:
    void enter(Stage stage) override;
    // Ends the current stage without starting another.
    void stop();

    // Accumulated per stage since construction.
    const std::array<int64_t, static_cast<size_t>(Stage::Count)>& totals() const { return totals_; }

private:
    std::array<int64_t, static_cast<size_t>(Stage::Count)> totals_{};
    Stage current_ = Stage::Other;
    bool running_ = false;
    std::chrono::steady_clock::time_point since_;
};

// Attaches a probe for the lifetime of the object.
class AttachedProbe {
public:
    explicit AttachedProbe(StageProbe* probe) : previous_(stageProbe) { stageProbe = probe; }
    ~AttachedProbe() { stageProbe = previous_; }
    AttachedProbe(const AttachedProbe&) = delete;
    AttachedProbe& operator=(const AttachedProbe&) = delete;

private:
    StageProbe* previous_;
};

}  // namespace glyph::tools
