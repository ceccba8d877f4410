// The generator's only source of variety: splitmix64, seeded by the caller,
// with its own conversion to doubles, so every standard library and every
// run draws the same numbers and the scene comes out byte for byte the same.
#pragma once

#include <cstdint>

namespace scenegen {

class Prng {
public:
    explicit Prng(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1), from the top 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

    double range(double low, double high) { return low + (high - low) * unit(); }

    // Uniform integer in [0, count); count > 0. The modulo bias is far below
    // anything the layout could show.
    int32_t below(int32_t count) { return static_cast<int32_t>(next() % static_cast<uint64_t>(count)); }

private:
    uint64_t state_;
};

}  // namespace scenegen
