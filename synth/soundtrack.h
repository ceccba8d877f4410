// The player's own piece for the embedded flight, made as it plays: 44.1 kHz
// 16-bit stereo, 273 seconds from the music's start at frame 411, the same
// samples on every platform. Rendering costs about a hundredth of real time,
// so it can run in small blocks on an audio thread.
#pragma once

#include <cstdint>
#include <memory>

namespace glyph::synth {

struct Band;

class Soundtrack {
public:
    static constexpr int32_t kSampleRate = 44100;
    static constexpr int32_t kChannels = 2;
    // The piece's length in sample frames.
    static int32_t lengthFrames();

    Soundtrack();
    ~Soundtrack();
    Soundtrack(const Soundtrack&) = delete;
    Soundtrack& operator=(const Soundtrack&) = delete;

    // Writes the next frames (interleaved left, right) and returns how many:
    // `frames`, or fewer once the piece has ended. The result does not
    // depend on how the piece is cut into blocks.
    int32_t render(int16_t* samples, int32_t frames);
    int32_t position() const { return position_; }
    // Back to the start, as a new piece.
    void restart();
    // A fresh piece that begins `frame` sample frames in, for a flight
    // started late. Notes begun before that point are not heard; from the
    // next sixteenth on the piece plays as it does from the start.
    void startAt(int32_t frame);

private:
    std::unique_ptr<Band> band_;
    int32_t position_ = 0;
    int32_t step_ = 0;
    int32_t nextStepAt_ = 0;
    int32_t cue_ = 0;
};

}  // namespace glyph::synth
