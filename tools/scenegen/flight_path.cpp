// The flight's keyframes. Each stretch is shaped for the clipping distances
// in force on its frames: the opening stays 150 to 500 units from the title,
// the city run weaves between towers at roof height, the high run circles the
// whole city, the low run skims the ground past pillars and words, and the
// last stretch pulls back over the world before the start view returns.
#include "flight_path.h"

#include <algorithm>
#include <cmath>

namespace scenegen {

namespace {

constexpr double kLookAheadFrames = 45.0;
constexpr double kPitchLimit = 1.2;

Track::Knot knot(double time, double x, double y, double z) { return {time, Point{x, y, z}}; }
Track::Knot scalar(double time, double v) { return {time, Point{v, 0, 0}}; }

std::vector<Track::Knot> positionKnots() {
    return {
        // Opening: a slow drift in front of the title, then up over it.
        knot(0, 0, 180, -260), knot(150, -22, 182, -238), knot(300, 18, 186, -212), knot(380, 0, 320, -170),
        knot(450, 0, 440, 40), knot(510, 0, 380, 420),
        // City: roof height, weaving north, east and back west.
        knot(600, 150, 300, 900), knot(700, -300, 280, 1400), knot(800, -900, 270, 1800),
        knot(900, -1500, 280, 2300), knot(1000, -1700, 300, 2900), knot(1100, -1300, 290, 3400),
        knot(1200, -700, 270, 3700), knot(1300, -100, 280, 3900), knot(1400, 500, 300, 3700),
        knot(1500, 1000, 320, 3400), knot(1600, 1600, 300, 3300), knot(1700, 2100, 290, 3700),
        knot(1800, 2400, 280, 4300), knot(1900, 2200, 270, 4900), knot(2000, 1700, 290, 5300),
        knot(2100, 1000, 300, 5500), knot(2200, 300, 320, 5700), knot(2300, -400, 380, 5800),
        knot(2400, -1000, 450, 5700), knot(2510, -1600, 550, 5400),
        // High and wide: one sweep around the whole city.
        knot(2600, -2200, 750, 4900), knot(2800, -2900, 950, 3500), knot(3000, -2600, 1100, 1900),
        knot(3200, -1400, 1150, 800), knot(3400, 300, 1100, 500), knot(3600, 1900, 1000, 1200),
        knot(3800, 2800, 850, 2600), knot(4010, 2950, 500, 4000),
        // Low and fast: down to the ground, then around the edge of the city.
        knot(4150, 3000, 150, 4900), knot(4300, 2900, 90, 5800), knot(4450, 2000, 80, 6150),
        knot(4600, 800, 85, 6200), knot(4750, -400, 80, 6150), knot(4900, -1600, 80, 6200),
        knot(5050, -2800, 85, 6000), knot(5200, -3050, 80, 5000), knot(5350, -3000, 80, 3800),
        knot(5500, -3050, 80, 2600), knot(5650, -2950, 85, 1400), knot(5800, -2400, 80, 500),
        knot(5950, -1300, 90, 300), knot(6010, -800, 120, 350),
        // Pull back: up and away over the south edge, facing the world.
        knot(6150, 0, 600, 200), knot(6350, 300, 1800, -300), knot(6600, 200, 3300, -900),
        knot(6900, 0, 4600, -1300), knot(6999, 0, 4650, -1320),
    };
}

std::vector<Track::Knot> lookTargetKnots() {
    return {
        knot(0, 0, 180, 0), knot(300, 0, 180, 0), knot(380, 0, 150, 120), knot(450, 0, 200, 700),
        knot(6000, 0, 0, 3000), knot(6300, 0, 0, 3200), knot(6900, 0, 0, 3500), knot(6999, 0, 0, 3500),
    };
}

std::vector<Track::Knot> lookAheadKnots() {
    return {scalar(0, 0), scalar(330, 0), scalar(470, 1), scalar(5990, 1), scalar(6200, 0), scalar(6999, 0)};
}

std::vector<Track::Knot> pitchBiasKnots() {
    return {scalar(0, 0),         scalar(500, -0.05),  scalar(2450, -0.06), scalar(2650, -0.32),
            scalar(3900, -0.30),  scalar(4100, -0.08), scalar(4300, -0.03), scalar(5900, -0.03),
            scalar(6200, -0.2),   scalar(6999, -0.2)};
}

}  // namespace

Basis basisOf(double yaw, double pitch) {
    const Point forward{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    const Point right{-std::cos(yaw), 0.0, std::sin(yaw)};
    return Basis{right, crossProduct(right, forward), forward * -1.0};
}

Track::Track(std::vector<Knot> knots) : knots_(std::move(knots)) {
    const size_t n = knots_.size();
    tangents_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t lo = i == 0 ? 0 : i - 1;
        const size_t hi = i + 1 == n ? i : i + 1;
        if (lo == hi) continue;
        tangents_[i] = (knots_[hi].value - knots_[lo].value) * (1.0 / (knots_[hi].time - knots_[lo].time));
    }
}

Point Track::at(double time) const {
    if (time <= knots_.front().time) return knots_.front().value;
    if (time >= knots_.back().time) return knots_.back().value;
    size_t i = 0;
    while (knots_[i + 1].time < time) ++i;
    const Knot& a = knots_[i];
    const Knot& b = knots_[i + 1];
    const double h = b.time - a.time;
    const double s = (time - a.time) / h;
    const double s2 = s * s, s3 = s2 * s;
    return a.value * (2 * s3 - 3 * s2 + 1) + tangents_[i] * (h * (s3 - 2 * s2 + s)) + b.value * (-2 * s3 + 3 * s2) +
           tangents_[i + 1] * (h * (s3 - s2));
}

FlightPath::FlightPath()
    : positions_(positionKnots()),
      lookTargets_(lookTargetKnots()),
      lookAheadWeight_(lookAheadKnots()),
      pitchBias_(pitchBiasKnots()) {
    Point lastAhead{0, 0, 1};
    for (int32_t k = 0; k < kKeyCount; ++k) {
        const double t = k;
        const Point here = positions_.at(t);
        const Point toTarget = unitVector(lookTargets_.at(t) - here);
        Point ahead = positions_.at(t + kLookAheadFrames) - here;
        ahead = length(ahead) > 1.0 ? unitVector(ahead) : lastAhead;
        lastAhead = ahead;
        const double weight = std::clamp(lookAheadWeight_.at(t).x, 0.0, 1.0);
        const Point dir = unitVector(toTarget * (1.0 - weight) + ahead * weight);
        const double pitch = std::asin(std::clamp(dir.y, -1.0, 1.0)) + pitchBias_.at(t).x * weight;
        poses_.push_back(Pose{here, std::atan2(dir.x, dir.z), std::clamp(pitch, -kPitchLimit, kPitchLimit)});
    }
}

Pose FlightPath::keyPose(int32_t key) const { return poses_[static_cast<size_t>(std::clamp(key, 0, kKeyCount - 1))]; }

std::vector<KeyPose> FlightPath::keyPoses() const {
    std::vector<KeyPose> poses;
    for (int32_t k = 0; k < kKeyCount; ++k) {
        const Pose pose = keyPose(k);
        poses.push_back({pose.position, basisOf(pose.yaw, pose.pitch)});
    }
    return poses;
}

Pose FlightPath::framePose(int32_t frame) const { return frame > kLastPathFrame ? poses_.front() : keyPose(frame); }

}  // namespace scenegen
