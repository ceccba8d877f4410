// The built-in soundtrack's fingerprint: a hash of its first ten seconds as
// the little-endian 16-bit words a WAV file or a sound card receives. The
// host's tests and the Windows and WebAssembly builds (soundtrack_samples)
// hold the piece to it, so every platform makes the same bytes. When the
// piece is changed on purpose, listen to it (glyphmotor-soundtrack) and take
// the new value.
#pragma once

#include <cstdint>
#include <vector>

#include "synth/soundtrack.h"

namespace glyph::testing {

constexpr int32_t kFingerprintFrames = 10 * synth::Soundtrack::kSampleRate;
constexpr uint64_t kSoundtrackFingerprint = 0xda22c83164a17d55ull;

// FNV-1a over the samples' bytes, low byte first.
inline uint64_t fingerprintOf(const std::vector<int16_t>& samples) {
    uint64_t hash = 14695981039346656037ull;
    for (const int16_t s : samples) {
        const uint16_t word = static_cast<uint16_t>(s);
        for (const uint8_t byte : {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)}) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The first ten seconds, made in one go.
inline std::vector<int16_t> firstSeconds() {
    std::vector<int16_t> samples(static_cast<size_t>(kFingerprintFrames) * 2);
    synth::Soundtrack piece;
    samples.resize(static_cast<size_t>(piece.render(samples.data(), kFingerprintFrames)) * 2);
    return samples;
}

}  // namespace glyph::testing
