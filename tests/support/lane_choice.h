// The vector width for tests that run kernels at more than one width. The
// guard puts the program's choice back when it goes out of scope, however
// the test ends (an assertion that returns early included), so no later
// test runs at a width it did not choose.
#pragma once

#include <vector>

#include "simd/lanes.h"

namespace glyph::testing {

class LanesChoice {
public:
    LanesChoice() : saved_(simd::activeLanes()) {}
    ~LanesChoice() { simd::chooseLanes(saved_); }
    LanesChoice(const LanesChoice&) = delete;
    LanesChoice& operator=(const LanesChoice&) = delete;

    // Every kernel takes `lanes` until the next use or the guard's end;
    // false (nothing changed) when this build or processor lacks it.
    bool use(simd::Lanes lanes) { return simd::chooseLanes(lanes); }

private:
    simd::Lanes saved_;
};

// The widths this build and processor run, the scalar reference first.
inline std::vector<simd::Lanes> availableLanes() {
    std::vector<simd::Lanes> lanes;
    for (const simd::Lanes l : simd::kAllLanes)
        if (simd::lanesAvailable(l)) lanes.push_back(l);
    return lanes;
}

}  // namespace glyph::testing
