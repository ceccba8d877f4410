// Three flat triangles spinning in the upper-left corner of every frame,
// drawn before the scene so the scene is depth-tested against them.
#include "app/overlay.h"

#include <cmath>

#include "math/numeric.h"
#include "raster/triangle_fill.h"

namespace glyph {

namespace {
// Close to, but not exactly, pi / 180: the spin works from degrees.
constexpr float kDegreesToRadians = 0.017450001f;
constexpr float kOverlayDepth = 0.1f;
constexpr double kCentreX = 40.0;
constexpr double kCentreY = 50.0;
constexpr double kRadius = 30.0;

struct OverlayTriangle {
    double offset;
    PackedColor color;
};
constexpr OverlayTriangle kTriangles[3] = {{0.0, 0x00FFFFFFu}, {2.0, 0x007F7F7Fu}, {4.0, 0x00000000u}};

Vec3 corner(float angle, double offset) {
    const double t = static_cast<double>(angle) + offset;
    return Vec3{static_cast<float>(toInt32(std::cos(t) * kRadius + kCentreX)),
                static_cast<float>(toInt32(std::sin(t) * kRadius + kCentreY)), kOverlayDepth};
}
}  // namespace

void drawOverlayTriangles(RasterTarget& target, float spinAngle) {
    const double a = spinAngle;
    const float t0 = static_cast<float>(a * kDegreesToRadians);
    const float t1 = static_cast<float>((a + 62.0) * kDegreesToRadians);
    const float t2 = static_cast<float>((a + 104.0) * kDegreesToRadians);
    for (const OverlayTriangle& tri : kTriangles) {
        fillTriangle(target, corner(t0, tri.offset), corner(t1, tri.offset), corner(t2, tri.offset), tri.color);
    }
}

}  // namespace glyph
