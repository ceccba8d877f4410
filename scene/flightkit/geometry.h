// Points and camera bases in double precision, the world of the offline
// tools (y up). Shared by the scene generator and the importer.
#pragma once

namespace flightkit {

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point operator*(Point a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dotProduct(Point a, Point b);
Point crossProduct(Point a, Point b);
double length(Point a);
Point unitVector(Point a);

// Camera-to-world axes: right, up, and back (the camera looks along -back).
struct Basis {
    Point right;
    Point up;
    Point back;
};

// Where a camera key is and how it is turned, in the world.
struct KeyPose {
    Point position;
    Basis basis;
};

}  // namespace flightkit
