// The designed flight's clearance: its lens, its margin and the shared check
// built from its shown frames under the embedded timeline.
#pragma once

#include <vector>

#include "clearance.h"
#include "flight_path.h"

namespace scenegen {

using flightkit::Box3;
using flightkit::Clearance;
using flightkit::distanceToBox;

constexpr float kLensNear = 50.0f;
constexpr float kLensFar = 2550.0f;
constexpr double kClearanceMargin = 20.0;

// The distance at which the depth of every shown frame reaches 0 under the
// clipping distances the player's timeline gives that frame.
std::vector<double> effectiveNearByFrame();
// The far distance in force on each shown frame.
std::vector<double> farByFrame();

Box3 boundsOf(const ShapeMesh& mesh);

Clearance flightClearance(const FlightPath& path);

}  // namespace scenegen
