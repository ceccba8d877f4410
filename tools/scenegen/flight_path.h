// The designed flight in world space (y up): where the camera is and where it
// looks on every key, as smooth curves through hand-placed keyframes. The
// camera never rolls, so its right axis stays horizontal.
#pragma once

#include <cstdint>
#include <vector>

#include "shape_mesh.h"

namespace scenegen {

constexpr int32_t kKeyCount = 7000;
constexpr int32_t kLastPathFrame = 6900;  // later frames show the start view
constexpr int32_t kShownFrames = 7200;

using flightkit::Basis;
using flightkit::KeyPose;

struct Pose {
    Point position;
    double yaw = 0.0;    // 0 looks along +z, growing toward +x
    double pitch = 0.0;  // positive looks up
};

Basis basisOf(double yaw, double pitch);

// Cubic Hermite curve through timed points, tangents from the neighbours.
class Track {
public:
    struct Knot {
        double time;
        Point value;
    };
    explicit Track(std::vector<Knot> knots);
    Point at(double time) const;

private:
    std::vector<Knot> knots_;
    std::vector<Point> tangents_;
};

class FlightPath {
public:
    FlightPath();

    // The designed pose of key k (0 to kKeyCount - 1).
    Pose keyPose(int32_t key) const;
    // Every key's position and axes, as the camera encoder takes them.
    std::vector<KeyPose> keyPoses() const;
    // What a shown frame should look like: keys up to kLastPathFrame, then
    // the start view.
    Pose framePose(int32_t frame) const;
    Point position(double time) const { return positions_.at(time); }

private:
    Track positions_;
    Track lookTargets_;
    Track lookAheadWeight_;  // x: 0 looks at the target track, 1 along the flight
    Track pitchBias_;        // x: radians added to a look-ahead pitch
    std::vector<Pose> poses_;
};

}  // namespace scenegen
