// normalize: double arithmetic, one rounding to float per component; the
// other vector operations are inline in the header.
#include "math/vector.h"

#include <cmath>

namespace glyph {

namespace {
// The float nearest to 0.00001; normalize adds it so a zero vector stays zero.
constexpr float kNormalizeBias = 0.00001f;

float f32(double v) { return static_cast<float>(v); }
}  // namespace

Vec4 normalize(const Vec4& a) {
    const double x = a.x, y = a.y, z = a.z;
    const double k = 1.0 / (std::sqrt(x * x + y * y + z * z) + static_cast<double>(kNormalizeBias));
    return Vec4(f32(k * x), f32(k * y), f32(k * z), 0.0f);
}

}  // namespace glyph
