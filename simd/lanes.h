// The vector width every kernel runs at: chosen once, when the program
// starts, as the widest that both the build (simd/simd_config.h) and the
// processor have. Each kernel has a scalar reference and forms for SSE2 and
// AVX2 that compute exactly its arithmetic, so the choice changes speed and
// never a bit of the output; tools and tests choose a narrower width to
// compare or measure.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "simd/simd_config.h"

namespace glyph::simd {

enum class Lanes : int32_t { Scalar, Sse2, Avx2 };

// Every width, narrowest first.
constexpr Lanes kAllLanes[] = {Lanes::Scalar, Lanes::Sse2, Lanes::Avx2};

namespace detail {
extern Lanes activeLanes;
}  // namespace detail

// The width kernels take now.
inline Lanes activeLanes() { return detail::activeLanes; }

// Whether the build holds the width's kernels and the processor runs them.
bool lanesAvailable(Lanes lanes);
// The widest available width: the choice made at start-up.
Lanes widestLanes();
// Makes `lanes` the width kernels take; refused (false, nothing changed)
// when it is not available.
bool chooseLanes(Lanes lanes);

// "scalar", "sse2" or "avx2", for options and reports.
const char* lanesName(Lanes lanes);
std::optional<Lanes> lanesNamed(std::string_view name);

}  // namespace glyph::simd
