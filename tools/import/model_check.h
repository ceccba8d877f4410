// What the reader took from the file, judged before a script is made of it:
// every vertex and camera key finite, and a lens that shows something.
#pragma once

#include <optional>
#include <string>

#include "source_model.h"

namespace import {

// The narrowest and widest vertical field of view the importer accepts.
constexpr double kMinFieldOfViewDegrees = 0.1;
constexpr double kMaxFieldOfViewDegrees = 179.0;
// The smallest near distance, as a fraction of the model's size (the box
// round its vertices and camera positions).
constexpr double kMinNearFraction = 1e-6;

std::optional<std::string> checkSourceModel(const SourceModel& model);

}  // namespace import
