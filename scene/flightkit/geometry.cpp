// Vector helpers of the tools' double-precision world.
#include "geometry.h"

#include <cmath>

namespace flightkit {

double dotProduct(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Point crossProduct(Point a, Point b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(Point a) { return std::sqrt(dotProduct(a, a)); }

// A zero vector comes back unchanged instead of being divided by zero; any other is scaled by
// 1/length, e.g. (3, 0, 4) becomes (0.6, 0, 0.8).
Point unitVector(Point a) {
    const double l = length(a);
    return l > 0.0 ? a * (1.0 / l) : a;
}

}  // namespace flightkit
