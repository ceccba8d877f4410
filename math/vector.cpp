// Vector operations: double arithmetic, one rounding to float per component.
#include "math/vector.h"

#include <cmath>

namespace glyph {

namespace {
// The float nearest to 0.00001; normalize adds it so a zero vector stays zero.
constexpr float kNormalizeBias = 0.00001f;

float f32(double v) { return static_cast<float>(v); }
}  // namespace

double dot(const Vec4& a, const Vec4& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

Vec4 cross(const Vec4& a, const Vec4& b) {
    const double ax = a.x, ay = a.y, az = a.z;
    return Vec4(f32(ay * b.z - az * b.y), f32(az * b.x - ax * b.z), f32(ax * b.y - ay * b.x), 0.0f);
}

Vec4 subtract3(const Vec4& a, const Vec4& b) {
    return Vec4(f32(static_cast<double>(a.x) - b.x), f32(static_cast<double>(a.y) - b.y),
                f32(static_cast<double>(a.z) - b.z), 0.0f);
}

Vec4 normalize(const Vec4& a) {
    const double x = a.x, y = a.y, z = a.z;
    const double k = 1.0 / (std::sqrt(x * x + y * y + z * z) + static_cast<double>(kNormalizeBias));
    return Vec4(f32(k * x), f32(k * y), f32(k * z), 0.0f);
}

Vec4 add(const Vec4& a, const Vec4& b) {
    return Vec4(f32(static_cast<double>(a.x) + b.x), f32(static_cast<double>(a.y) + b.y),
                f32(static_cast<double>(a.z) + b.z), a.w);
}

Vec4 subtract(const Vec4& a, const Vec4& b) {
    return Vec4(f32(static_cast<double>(a.x) - b.x), f32(static_cast<double>(a.y) - b.y),
                f32(static_cast<double>(a.z) - b.z), a.w);
}

Vec4 scale(const Vec4& a, float s) {
    const double k = s;
    return Vec4(f32(k * a.x), f32(k * a.y), f32(k * a.z), a.w);
}

}  // namespace glyph
