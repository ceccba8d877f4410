// An amplitude envelope: a straight rise (never a jump, so no note starts
// with a click), an exponential fall towards the sustain level while the
// note is held, and an exponential release to silence. A note started on a
// sounding envelope rises from where it is.
#pragma once

#include <cstdint>

#include "synth/fixed_point.h"

namespace glyph::synth {

struct EnvelopeShape {
    int32_t attackMs = 5;
    int32_t decayMs = 200;     // time constant of the fall to the sustain level
    int32_t sustain = 0;       // Q16
    int32_t releaseMs = 100;   // time constant of the release
};

class Envelope {
public:
    static constexpr int32_t kFull = 1 << 24;

    void setShape(const EnvelopeShape& shape) {
        attackStep_ = kFull / (msToSamples(shape.attackMs) > 0 ? msToSamples(shape.attackMs) : 1);
        decay_ = decayFactor(shape.decayMs);
        sustain_ = shape.sustain << 8;
        release_ = decayFactor(shape.releaseMs);
    }
    // The peak (Q16) of the coming note.
    void start(int32_t peak) {
        peak_ = peak;
        stage_ = Stage::Attack;
    }
    void release() {
        if (stage_ != Stage::Idle) stage_ = Stage::Release;
    }
    bool isIdle() const { return stage_ == Stage::Idle; }
    bool isHeld() const { return stage_ == Stage::Attack || stage_ == Stage::Decay; }

    // The next level, Q16 of the note's peak applied.
    int32_t next() {
        switch (stage_) {
            case Stage::Idle:
                return 0;
            case Stage::Attack:
                level_ += attackStep_;
                if (level_ >= kFull) {
                    level_ = kFull;
                    stage_ = Stage::Decay;
                }
                break;
            case Stage::Decay:
                level_ = sustain_ + fall(level_ - sustain_, decay_);
                if (sustain_ == 0 && level_ < kSilent) {
                    level_ = 0;
                    stage_ = Stage::Idle;
                }
                break;
            case Stage::Release:
                level_ = fall(level_, release_);
                if (level_ < kSilent) {
                    level_ = 0;
                    stage_ = Stage::Idle;
                }
                break;
        }
        return mulQ16(level_ >> 8, peak_);
    }

private:
    // About -96 dB: below it a fading note has ended.
    static constexpr int32_t kSilent = 256;

    // One step of an exponential fall, rounded down so it always moves and
    // reaches its end.
    static int32_t fall(int32_t level, int32_t factor) {
        return static_cast<int32_t>((static_cast<int64_t>(level) * factor) >> 30);
    }

    enum class Stage : uint8_t { Idle, Attack, Decay, Release };
    Stage stage_ = Stage::Idle;
    int32_t level_ = 0;  // Q24
    int32_t peak_ = kUnity;
    int32_t attackStep_ = kFull;
    int32_t decay_ = 0;
    int32_t sustain_ = 0;
    int32_t release_ = 0;
};

}  // namespace glyph::synth
