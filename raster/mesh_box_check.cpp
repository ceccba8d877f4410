// The box of a mesh through the frame's world-to-clip matrix, bounded the
// way the projection computes each vertex:
//
// - a clip component is a sum of four products in double, rounded to float
//   once; its exact value over the box lies between the corners' (the
//   component is linear), and the computed one differs from the exact by
//   under 2^-23 of the sum of the products' magnitudes, so a margin of 2^-20
//   of that sum holds it with room;
// - where w is positive over the whole box (well above the sign rule's
//   threshold), x / w and y / w are linear-fractional, so their exact values
//   lie between the corners' too, and the computed quotients differ from the
//   exact ones by at most (E_x + |x / w| E_w) / (w_min - E_w);
// - z is the clip z less the near distance over the depth range, monotone in
//   the clip z.
//
// Every bound is then widened by a further 2^-20 of its size, which covers the
// double operations after the clip values and the last rounding to float.
#include "raster/mesh_box_check.h"

#include <algorithm>
#include <cmath>

#include "raster/beside_buffer.h"
#include "raster/triangle_tap.h"
#include "raster/vertex_projection.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"

namespace glyph {

namespace detail {

bool screenBoundsMayDraw(const double low[3], const double high[3], int32_t width, int32_t height) {
    constexpr int X = 0, Y = 1, Z = 2;
    // The queue keeps only faces with a corner in front and one short of the
    // depth limit.
    if (!(high[Z] > 0.0) || !(low[Z] < 16777216.0)) return false;
    // A triangle draws only rows from its top corner's row to above its
    // bottom corner's, and only inside the buffer.
    if (high[Y] < 1.0 || low[Y] >= static_cast<double>(height)) return false;
    const bool bounded = std::max(-low[X], high[X]) < static_cast<double>(kBesideLargestX) &&
                         std::max(-low[Y], high[Y]) < static_cast<double>(kBesideLargestY);
    return !(bounded && columnsBesideBuffer(low[X], high[X], width));
}

}  // namespace detail

namespace {

constexpr double kSlack = 1.0 / 1048576.0;  // 2^-20
// Clip values beyond this could round to an infinite float; such a mesh is
// left to the rules after projection.
constexpr double kLargestClip = 1e36;

struct Interval {
    double low;
    double high;
};

Interval widened(Interval v) {
    const double reach = std::max(std::fabs(v.low), std::fabs(v.high)) * kSlack + kSlack;
    return Interval{v.low - reach, v.high + reach};
}

}  // namespace

bool meshBoxMayDraw(const RasterTarget& target, const FrameView& view, const Mesh& mesh) {
    if (triangleTap != nullptr || !mesh.boxValid) return true;
    const double near = view.nearPlane;
    const double range = static_cast<double>(view.farPlane) - near;
    if (!(range > 0.0) || !std::isfinite(range)) return true;

    const double lo[3] = {mesh.boxLow.x, mesh.boxLow.y, mesh.boxLow.z};
    const double hi[3] = {mesh.boxHigh.x, mesh.boxHigh.y, mesh.boxHigh.z};
    double corners[8][4];  // clip x, y, z, w of the box's corners, exact but for double rounding
    double margin[4];      // the computed clip values' largest distance from the exact ones
    for (int i = 0; i < 4; ++i) {
        const double m[4] = {view.worldToClip.m[i][0], view.worldToClip.m[i][1], view.worldToClip.m[i][2],
                             view.worldToClip.m[i][3]};
        double sum = std::fabs(m[3]);
        for (int j = 0; j < 3; ++j) sum += std::fabs(m[j]) * std::max(std::fabs(lo[j]), std::fabs(hi[j]));
        if (!(sum < kLargestClip)) return true;
        margin[i] = sum * kSlack + 1e-30;
        for (int k = 0; k < 8; ++k) {
            const double x = (k & 1) ? hi[0] : lo[0];
            const double y = (k & 2) ? hi[1] : lo[1];
            const double z = (k & 4) ? hi[2] : lo[2];
            corners[k][i] = m[0] * x + m[1] * y + m[2] * z + m[3];
        }
    }

    Interval clipZ{corners[0][2], corners[0][2]};
    Interval clipW{corners[0][3], corners[0][3]};
    for (int k = 1; k < 8; ++k) {
        clipZ = Interval{std::min(clipZ.low, corners[k][2]), std::max(clipZ.high, corners[k][2])};
        clipW = Interval{std::min(clipW.low, corners[k][3]), std::max(clipW.high, corners[k][3])};
    }
    clipZ = Interval{clipZ.low - margin[2], clipZ.high + margin[2]};
    Interval z = widened(Interval{(clipZ.low - near) / range, (clipZ.high - near) / range});
    // The subtraction of the near distance can cancel: its rounding is owed
    // to the operands' size, not the result's.
    const double cancelled = (std::max(std::fabs(clipZ.low), std::fabs(clipZ.high)) + std::fabs(near)) / range * kSlack;
    z = Interval{z.low - cancelled, z.high + cancelled};

    // Unbounded across and down unless every vertex keeps a positive w.
    Interval x{-HUGE_VAL, HUGE_VAL};
    Interval y{-HUGE_VAL, HUGE_VAL};
    const double leastW = clipW.low - margin[3];
    if (leastW - margin[3] > 100.0 * detail::kMinClipW) {
        Interval ratio[2];
        for (int axis = 0; axis < 2; ++axis) {
            ratio[axis] = Interval{HUGE_VAL, -HUGE_VAL};
            for (int k = 0; k < 8; ++k) {
                const double q = corners[k][axis] / corners[k][3];
                ratio[axis] = Interval{std::min(ratio[axis].low, q), std::max(ratio[axis].high, q)};
            }
            const double largest = std::max(std::fabs(ratio[axis].low), std::fabs(ratio[axis].high));
            const double drift = (margin[axis] + largest * margin[3]) / (leastW - margin[3]);
            ratio[axis] = Interval{ratio[axis].low - drift, ratio[axis].high + drift};
        }
        const double halfWidth = target.width / 2;
        const double halfHeight = target.height / 2;
        x = widened(Interval{(ratio[0].low + 1.0) * halfWidth, (ratio[0].high + 1.0) * halfWidth});
        // y falls as the clip y rises.
        y = widened(Interval{halfHeight - halfHeight * ratio[1].high, halfHeight - halfHeight * ratio[1].low});
    }
    const double low[3] = {x.low, y.low, z.low};
    const double high[3] = {x.high, y.high, z.high};
    return detail::screenBoundsMayDraw(low, high, target.width, target.height);
}

}  // namespace glyph
