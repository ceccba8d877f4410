// The instruments' voices. Levels are set so the whole band, with its
// echo and reverb, sits near the master's target loudness.
#include "synth/instruments.h"

#include "synth/oscillators.h"

namespace glyph::synth {

namespace {

// Counts a held note down; releases it when its length has passed.
void countGate(int32_t& gate, Envelope& envelope) {
    // A gate of 0 is never counted, so the note stays held until something else releases it; a
    // gate of n releases it on the nth render call, one per sample.
    if (gate > 0 && --gate == 0) envelope.release();
}

constexpr int32_t kDamping = 92000;       // about 1.4: a plain, unringing low pass
constexpr int32_t kResonant = 36000;      // about 0.55: a singing edge

}  // namespace

// --- Pad ---------------------------------------------------------------

Pad::Pad() {
    // A swell of 900 ms that settles to about 0.79 of its peak (52000 in Q16) and fades with a 1.4
    // s time constant once released.
    for (Voice& v : voices_) v.envelope.setShape({900, 2500, 52000, 1400});
}

void Pad::playChord(const std::array<int32_t, 4>& notes, int32_t velocity, int32_t length) {
    // The current bank's four voices fade out while the new chord starts in the other bank, so
    // chords overlap across a change instead of cutting off.
    for (int32_t i = 0; i < 4; ++i) voices_[static_cast<size_t>(bank_ * 4 + i)].envelope.release();
    bank_ ^= 1;
    for (int32_t i = 0; i < 4; ++i) {
        Voice& v = voices_[static_cast<size_t>(bank_ * 4 + i)];
        const uint32_t inc = noteIncrement(notes[static_cast<size_t>(i)]);
        // One saw sits just under the note and one just over: for an increment of 1,000,000, A is
        // 998,047 and B 1,002,441, about 7.6 cents apart, so they beat slowly.
        v.incrementA = inc - (inc >> 9);
        v.incrementB = inc + (inc >> 9) + (inc >> 11);
        v.envelope.start(velocity);
        v.gate = length;
    }
}

void Pad::releaseAll() {
    for (Voice& v : voices_) {
        v.envelope.release();
        v.gate = 0;
    }
}

void Pad::render(MixBus& bus) {
    // The filters glide to a new brightness over a second or so, and breathe
    // with a slow triangle (a cycle in about 11 seconds).
    cutoff_ += (targetCutoff_ - cutoff_) >> 12;
    lfoPhase_ += 390451u;
    const int32_t base = cutoff_ >> kGlideBits;
    const int32_t cutoff = base + mulQ16(base, triangleOf(lfoPhase_) / 4);
    for (Voice& v : voices_) {
        if (v.envelope.isIdle()) continue;
        countGate(v.gate, v.envelope);
        v.phaseA += v.incrementA;
        v.phaseB += v.incrementB;
        v.filterA.process(sawOf(v.phaseA, v.incrementA), cutoff, kDamping);
        v.filterB.process(sawOf(v.phaseB, v.incrementB), cutoff, kDamping);
        const int32_t level = mulQ16(v.envelope.next(), 4200);
        const int32_t a = mulQ16(v.filterA.low(), level);
        const int32_t b = mulQ16(v.filterB.low(), level);
        bus.add(a, -20000, 0, 22000);
        bus.add(b, 20000, 0, 22000);
    }
}

// --- Bass --------------------------------------------------------------

Bass::Bass() {
    // A 4 ms attack settling to about 0.61 of the peak while held; the filter's own envelope falls
    // towards nothing with a 90 ms time constant, giving each note a bright start.
    envelope_.setShape({4, 180, 40000, 40});
    filterEnvelope_.setShape({2, 90, 0, 60});
}

void Bass::play(int32_t note, int32_t velocity, int32_t length) {
    target_ = noteIncrement(note);
    // Only a silent bass jumps straight to the new pitch; a sounding one keeps its increment and
    // glides there in render, so overlapping notes slur.
    if (envelope_.isIdle()) increment_ = target_;
    envelope_.start(velocity);
    filterEnvelope_.start(velocity);
    gate_ = length;
}

void Bass::render(MixBus& bus) {
    if (envelope_.isIdle()) return;
    countGate(gate_, envelope_);
    // With a length of 0 the gate never counts, so this releases the filter's sweep on the first
    // sample while the note itself holds.
    if (gate_ == 0) filterEnvelope_.release();
    // A glide of a few milliseconds joins the notes without a jump in pitch.
    increment_ += static_cast<uint32_t>((static_cast<int64_t>(target_) - increment_) / 128);
    phase_ += increment_;
    subPhase_ += increment_ / 2;
    // The filter envelope peaks at the note's velocity, so harder notes open further: at 65536 the
    // coefficients add to about 1580 Hz, at half that about 880 Hz.
    const int32_t cutoff = cutoffCoefficient(180) + mulQ16(cutoffCoefficient(1400), filterEnvelope_.next());
    filter_.process(sawOf(phase_, increment_) / 2 + sineOf(subPhase_) / 2, cutoff, kResonant + 20000);
    const int32_t level = mulQ16(envelope_.next(), 20000);
    bus.add(mulQ16(filter_.low(), level), 0, 0, 0);
}

// --- Pluck -------------------------------------------------------------

Pluck::Pluck() {
    for (size_t i = 0; i < voices_.size(); ++i) {
        // Both envelopes sustain at 0, so each note dies away by itself even while its gate is
        // still open.
        voices_[i].envelope.setShape({2, 260, 0, 60});
        voices_[i].filterEnvelope.setShape({1, 110, 0, 60});
        voices_[i].pan = (i % 2 == 0) ? -14000 : 14000;
    }
}

void Pluck::play(int32_t note, int32_t velocity, int32_t length) {
    // Voices are handed out in turn with no check for a free one, so the oldest is taken over
    // while sounding; its envelope rises from its current level, and its phase and filter are left
    // as they are.
    Voice& v = voices_[static_cast<size_t>(next_)];
    next_ = (next_ + 1) % static_cast<int32_t>(voices_.size());
    v.increment = noteIncrement(note);
    v.envelope.start(velocity);
    v.filterEnvelope.start(kUnity);
    v.gate = length;
}

void Pluck::render(MixBus& bus) {
    for (Voice& v : voices_) {
        if (v.envelope.isIdle()) continue;
        countGate(v.gate, v.envelope);
        v.phase += v.increment;
        const int32_t cutoff = cutoffCoefficient(500) + mulQ16(cutoffCoefficient(3800), v.filterEnvelope.next());
        v.filter.process(pulseOf(v.phase, v.increment, 0x50000000u), cutoff, kResonant + 30000);
        const int32_t level = mulQ16(v.envelope.next(), 9000);
        bus.add(mulQ16(v.filter.low(), level), v.pan, 30000, 12000);
    }
}

// --- Lead --------------------------------------------------------------

Lead::Lead() {
    envelope_.setShape({25, 900, 46000, 260});
    filterEnvelope_.setShape({40, 500, 20000, 300});
}

void Lead::play(int32_t note, int32_t velocity, int32_t length) {
    target_ = noteIncrement(note);
    // A note arriving while the lead is held only moves the target, reached at 1/256 of the gap
    // per sample (about 5.8 ms); otherwise pitch, vibrato and both envelopes start afresh.
    if (!envelope_.isHeld()) {
        increment_ = target_;
        vibratoDepth_ = 0;
        envelope_.start(velocity);
        filterEnvelope_.start(kUnity);
    }
    gate_ = length;
}

void Lead::render(MixBus& bus) {
    if (envelope_.isIdle()) return;
    countGate(gate_, envelope_);
    if (gate_ == 0) filterEnvelope_.release();
    increment_ += static_cast<uint32_t>((static_cast<int64_t>(target_) - increment_) / 256);
    // The vibrato grows in over half a second of a held note: 5 Hz, a
    // sixth of a semitone at its widest.
    if (vibratoDepth_ < 65536) vibratoDepth_ += 3;
    vibratoPhase_ += 486958u;
    const int32_t wobble = mulQ16(triangleOf(vibratoPhase_), vibratoDepth_);
    const uint32_t inc = increment_ + static_cast<uint32_t>(
        (static_cast<int64_t>(increment_ >> 8) * wobble) >> 17);
    phaseA_ += inc;
    phaseB_ += inc + (inc >> 10);
    const int32_t cutoff = cutoffCoefficient(900) + mulQ16(cutoffCoefficient(2600), filterEnvelope_.next());
    filter_.process(sawOf(phaseA_, inc) / 2 + sawOf(phaseB_, inc) / 2, cutoff, kResonant + 24000);
    const int32_t level = mulQ16(envelope_.next(), 9500);
    bus.add(mulQ16(filter_.low(), level), 3000, 26000, 20000);
}

// --- Bells -------------------------------------------------------------

Bells::Bells() {
    for (Voice& v : voices_) {
        v.envelope.setShape({3, 1600, 0, 1600});
        v.indexEnvelope.setShape({1, 350, 6000, 350});
    }
}

// The amplitude envelope sustains at 0, so with no length and no release a bell rings out by
// itself; render then skips its voice.
void Bells::play(int32_t note, int32_t velocity, int32_t pan) {
    Voice& v = voices_[static_cast<size_t>(next_)];
    next_ = (next_ + 1) % static_cast<int32_t>(voices_.size());
    v.increment = noteIncrement(note);
    v.pan = pan;
    v.envelope.start(velocity);
    v.indexEnvelope.start(kUnity);
}

void Bells::render(MixBus& bus) {
    for (Voice& v : voices_) {
        if (v.envelope.isIdle()) continue;
        // The modulator runs at 3.5 times the note: the inharmonic partials
        // of a struck glass, fading faster than the tone.
        v.modulator += v.increment * 3 + v.increment / 2;
        v.carrier += v.increment;
        const int32_t index = v.indexEnvelope.next();  // Q16, up to one cycle
        // At the index's peak of 65536 and a sine of 32767 the offset reaches about 2^30, a
        // quarter cycle of carrier phase; negative products wrap, which moves the phase back.
        const uint32_t offset = static_cast<uint32_t>((static_cast<int64_t>(sineOf(v.modulator)) * index) >> 1);
        const int32_t level = mulQ16(v.envelope.next(), 7000);
        bus.add(mulQ16(sineOf(v.carrier + offset), level), v.pan, 22000, 30000);
    }
}

// --- Drums -------------------------------------------------------------

Kick::Kick() {
    envelope_.setShape({1, 210, 0, 30});
    pitchEnvelope_.setShape({1, 32, 0, 32});
}

void Kick::play(int32_t velocity) {
    // A kick on silence starts the sine at phase 0, where it is 0, so it begins without a click; a
    // retrigger keeps the phase running for the same reason.
    if (envelope_.isIdle()) phase_ = 0;
    envelope_.start(velocity);
    pitchEnvelope_.start(kUnity);
}

void Kick::render(MixBus& bus) {
    if (envelope_.isIdle()) return;
    // From about 150 Hz down to 46 Hz within a few tens of milliseconds.
    phase_ += hertzIncrement(46) + mulQ16(static_cast<int32_t>(hertzIncrement(110) >> 4), pitchEnvelope_.next()) * 16;
    const int32_t level = mulQ16(envelope_.next(), 30000);
    bus.add(mulQ16(sineOf(phase_), level), 0, 0, 0);
}

Snare::Snare() {
    noiseEnvelope_.setShape({1, 120, 0, 60});
    toneEnvelope_.setShape({1, 55, 0, 40});
}

void Snare::play(int32_t velocity) {
    noiseEnvelope_.start(velocity);
    toneEnvelope_.start(velocity);
}

void Snare::render(MixBus& bus) {
    if (noiseEnvelope_.isIdle() && toneEnvelope_.isIdle()) return;
    phase_ += hertzIncrement(185);
    // Noise through the band output at 2600 Hz, with damping 60000 (about 0.92), gives the snare's
    // rattle.
    filter_.process(noise_.next(), cutoffCoefficient(2600), 60000);
    const int32_t noise = mulQ16(filter_.band(), mulQ16(noiseEnvelope_.next(), 15000));
    const int32_t tone = mulQ16(sineOf(phase_), mulQ16(toneEnvelope_.next(), 11000));
    bus.add(noise + tone, -3000, 0, 18000);
}

HiHat::HiHat() {
    closed_.setShape({1, 28, 0, 20});
    open_.setShape({1, 190, 0, 80});
}

void HiHat::play(int32_t velocity, bool open) {
    if (open) {
        open_.start(velocity);
    } else {
        open_.release();  // a closed hat chokes the open one
        closed_.start(velocity);
    }
}

void HiHat::render(MixBus& bus) {
    if (closed_.isIdle() && open_.isIdle()) return;
    const int32_t n = noise_.next();
    // The noise less its lower part: a high pass above about 7 kHz.
    const int32_t high = n - body_.process(n, 45000);
    // An open hit does not silence a closed one, so the two envelopes add while both sound.
    const int32_t level = mulQ16(closed_.next() + open_.next(), 5200);
    bus.add(mulQ16(high, level), 9000, 0, 6000);
}

// --- Impact and riser --------------------------------------------------

Impact::Impact() {
    noiseEnvelope_.setShape({2, 1300, 0, 800});
    boomEnvelope_.setShape({3, 900, 0, 600});
    sweepEnvelope_.setShape({1, 700, 0, 700});
}

void Impact::play(int32_t velocity) {
    if (boomEnvelope_.isIdle()) boomPhase_ = 0;
    noiseEnvelope_.start(velocity);
    boomEnvelope_.start(velocity);
    // The sweep drives both the noise filter, peaking near 5300 Hz and falling to 300 Hz, and the
    // boom's pitch, peaking at 88 Hz and falling to 38 Hz.
    sweepEnvelope_.start(kUnity);
}

void Impact::render(MixBus& bus) {
    if (noiseEnvelope_.isIdle() && boomEnvelope_.isIdle()) return;
    const int32_t sweep = sweepEnvelope_.next();
    const int32_t cutoff = cutoffCoefficient(300) + mulQ16(cutoffCoefficient(5000), sweep);
    filterLeft_.process(noiseLeft_.next(), cutoff, kDamping);
    filterRight_.process(noiseRight_.next(), cutoff, kDamping);
    const int32_t noiseLevel = mulQ16(noiseEnvelope_.next(), 9000);
    bus.add(mulQ16(filterLeft_.low(), noiseLevel), -30000, 0, 30000);
    bus.add(mulQ16(filterRight_.low(), noiseLevel), 30000, 0, 30000);
    boomPhase_ += hertzIncrement(38) + static_cast<uint32_t>(mulQ16(static_cast<int32_t>(hertzIncrement(50)), sweep));
    bus.add(mulQ16(sineOf(boomPhase_), mulQ16(boomEnvelope_.next(), 24000)), 0, 0, 8000);
}

void Riser::play(int32_t velocity, int32_t length) {
    velocity_ = velocity;
    // A length of 0 or less is taken as 1, so the division in render never has a zero divisor.
    length_ = length > 0 ? length : 1;
    position_ = 0;
    fade_ = 0;
}

void Riser::render(MixBus& bus) {
    if (position_ >= length_ && fade_ <= 0) return;
    // Progress through the rise, Q16, squared so most of it comes at the end.
    int32_t progress = 0;
    if (position_ < length_) {
        progress = static_cast<int32_t>((static_cast<int64_t>(position_) << 16) / length_);
        ++position_;
        // When the rise ends, an 8 ms tail of 352 samples begins instead of the noise stopping
        // abruptly.
        if (position_ == length_) fade_ = msToSamples(8);
    } else {
        // kUnity / 352 is 186, so progress falls from 65472 at the tail's start to 186 on its last
        // sample.
        progress = fade_ * (kUnity / msToSamples(8));
        --fade_;
    }
    const int32_t curve = mulQ16(progress, progress);
    filter_.process(noise_.next(), cutoffCoefficient(250) + mulQ16(cutoffCoefficient(4500), curve), 50000);
    bus.add(mulQ16(filter_.band(), mulQ16(curve, mulQ16(velocity_, 11000))), 0, 8000, 20000);
}

}  // namespace glyph::synth
