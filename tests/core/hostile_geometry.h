// Coordinates that a projection near the camera plane can produce: huge,
// infinite, NaN, degenerate and level corners beside ordinary ones, for a
// canvas of a given size. Shared by the raster tests that must hold for any
// input.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

#include "math/vector.h"

namespace glyph::testing {

// A seeded std::mt19937 makes every sequence repeat for the same seed, so a failing case can be
// replayed.
class Hostile {
public:
    Hostile(uint32_t seed, int32_t width, int32_t height) : rng_(seed), width_(width), height_(height) {}

    // Sixty percent land in [-2 x extent, 3 x extent), overshooting the canvas on both sides; 15%
    // are ±1e3 to 1e5, 10% are ±10^6 to 10^30, and 15% are special values.
    float coordinate(float extent) {
        const int kind = pick(100);
        if (kind < 60) return uniform(-2.0f * extent, 3.0f * extent);
        if (kind < 75) return sign() * uniform(1e3f, 1e5f);
        if (kind < 85) return sign() * std::pow(10.0f, uniform(6.0f, 30.0f));
        return special();
    }

    // Half lie in the [0, 1) depth range, 20% in [-2, 3), 15% are ±10 to 10^30, and 15% are
    // special values.
    float depth() {
        const int kind = pick(100);
        if (kind < 50) return uniform(0.0f, 1.0f);
        if (kind < 70) return uniform(-2.0f, 3.0f);
        if (kind < 85) return sign() * std::pow(10.0f, uniform(1.0f, 30.0f));
        return special();
    }

    int32_t integer() {
        static constexpr int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 65535, 65536, 65537,
                                             0x7FFFFF,  0x800000,      INT32_MAX - 1, INT32_MAX};
        const int kind = pick(100);
        // pick(3 x width_) - width_ covers -width_ to 2 x width_ - 1; pick needs a positive count,
        // so width_ must be above 0 here.
        if (kind < 40) return static_cast<int32_t>(pick(3 * width_)) - width_;
        if (kind < 60) return static_cast<int32_t>(pick(200000)) - 50000;
        if (kind < 80) return kEdges[pick(static_cast<int>(std::size(kEdges)))];
        // The raw 32-bit output, converted to int32_t, spans the whole range.
        return static_cast<int32_t>(rng_());
    }

    Vec3 vertex() { return {coordinate(static_cast<float>(width_)), coordinate(static_cast<float>(height_)), depth()}; }

    // Three corners, often degenerate: repeated, collinear or level.
    void triangle(Vec3 (&v)[3]) {
        for (Vec3& p : v) p = vertex();
        // Cases 0 to 3 out of eight make half the triangles degenerate: a repeated corner, all
        // corners level, the third corner at the midpoint of the first two, or one level edge.
        switch (pick(8)) {
            case 0: v[1] = v[0]; break;
            case 1: v[2].y = v[1].y = v[0].y; break;
            case 2:
                v[2] = {(v[0].x + v[1].x) * 0.5f, (v[0].y + v[1].y) * 0.5f, v[0].z};
                break;
            case 3: v[1].y = v[0].y; break;
            default: break;
        }
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    float sign() { return pick(2) ? 1.0f : -1.0f; }
    float special() {
        // Beside the infinities, NaN, signed zeros and ±FLT_MAX, the list holds ±2^31, 2147483520
        // as the largest float below 2^31, the smallest normal float and a negative subnormal.
        static constexpr float kSpecial[] = {
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::quiet_NaN(),
            0.0f,
            -0.0f,
            FLT_MAX,
            -FLT_MAX,
            2147483648.0f,
            -2147483648.0f,
            2147483520.0f,
            FLT_MIN,
            -FLT_MIN / 4,
        };
        return kSpecial[pick(static_cast<int>(std::size(kSpecial)))];
    }

    std::mt19937 rng_;
    int32_t width_;
    int32_t height_;
};

}  // namespace glyph::testing
