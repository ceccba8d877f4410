// The piece's clock: the grid's steps and the cues start notes at their exact
// samples, the band renders every sample between, and the last two seconds
// fade to an exact zero, so the piece starts over without a click.
#include "synth/soundtrack.h"

#include "synth/band.h"
#include "synth/score.h"
#include "synth/tempo.h"

namespace glyph::synth {

namespace {
constexpr int32_t kFadeSamples = 2 * kSampleRate;
}

int32_t Soundtrack::lengthFrames() { return kPieceSamples; }

Soundtrack::Soundtrack() { restart(); }

Soundtrack::~Soundtrack() = default;

void Soundtrack::restart() {
    band_ = std::make_unique<Band>();
    position_ = 0;
    step_ = 0;
    nextStepAt_ = kGridStart;
    cue_ = 0;
}

void Soundtrack::startAt(int32_t frame) {
    restart();
    if (frame <= 0) return;
    position_ = frame < kPieceSamples ? frame : kPieceSamples;
    while (cueSample(cue_) >= 0 && cueSample(cue_) < position_) ++cue_;
    if (position_ > kGridStart) {
        step_ = (position_ - kGridStart + kStepSamples - 1) / kStepSamples;
        nextStepAt_ = kGridStart + step_ * kStepSamples;
    }
}

int32_t Soundtrack::render(int16_t* samples, int32_t frames) {
    int32_t done = 0;
    while (done < frames && position_ < kPieceSamples) {
        while (cueSample(cue_) == position_) playCue(cue_++, *band_);
        if (position_ == nextStepAt_) {
            playStep(step_++, *band_);
            nextStepAt_ += kStepSamples;
        }
        int16_t left = 0, right = 0;
        band_->render(left, right);
        const int32_t remaining = kPieceSamples - position_;
        if (remaining < kFadeSamples) {
            // remaining - 1: the last sample is exactly zero.
            left = static_cast<int16_t>(int64_t{left} * (remaining - 1) / kFadeSamples);
            right = static_cast<int16_t>(int64_t{right} * (remaining - 1) / kFadeSamples);
        }
        samples[2 * done] = left;
        samples[2 * done + 1] = right;
        ++position_;
        ++done;
    }
    return done;
}

}  // namespace glyph::synth
