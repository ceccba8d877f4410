// The triangle fill against plain geometry, for random well-shaped triangles:
// every written pixel lies within one pixel of the true triangle, and every
// pixel that the true triangle covers with a pixel to spare is written.
//
// What the scan conversion guarantees: row r is drawn from edge positions
// sampled at y = r + (v.y - trunc(v.y)) for the vertex v the edge starts from,
// so inside [r, r + 1) when every y is non-negative and inside (r - 1, r + 1)
// otherwise; column x is drawn when trunc(left end) <= x < trunc(right end),
// and never in column 0 or width - 1. Hence, with Y the sampling band of r:
//   - a written pixel (x, r) has a triangle point in [x, x + 1] x Y;
//   - pixel (x, r) is written when the vertical segment x + 1 over Y lies
//     inside the triangle (the left edge is then left of x + 1 and the right
//     edge at or beyond it, at every sampling height).
// The first row of an upper half, which is drawn empty, satisfies this: there
// the triangle at y = r is a single vertex, so no segment starting at r fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "raster_canvas.h"

namespace glyph {
namespace {

using testing::RasterCanvas;

// Float edge stepping drifts by far less than this over the canvas height.
constexpr double kTolerance = 0.01;

struct Triangle {
    Vec3 v[3];
};

// Signed distance of (x, y) from the edge a-b, positive inside for a
// counter-clockwise (in y-down screen terms: positive area) triangle.
double edgeDistance(const Vec3& a, const Vec3& b, double x, double y, double orientation) {
    const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
    const double cross = ex * (y - a.y) - ey * (x - a.x);
    return orientation * cross / std::hypot(ex, ey);
}

double orientationOf(const Triangle& t) {
    const double area = (static_cast<double>(t.v[1].x) - t.v[0].x) * (static_cast<double>(t.v[2].y) - t.v[0].y) -
                        (static_cast<double>(t.v[1].y) - t.v[0].y) * (static_cast<double>(t.v[2].x) - t.v[0].x);
    return area > 0 ? 1.0 : -1.0;
}

bool insideWithMargin(const Triangle& t, double x, double y, double margin) {
    const double o = orientationOf(t);
    for (int i = 0; i < 3; ++i)
        if (edgeDistance(t.v[i], t.v[(i + 1) % 3], x, y, o) < margin) return false;
    return true;
}

// Separating-axis test of the triangle against an axis-aligned box.
bool touchesBox(const Triangle& t, double x0, double x1, double y0, double y1) {
    double minX = t.v[0].x, maxX = minX, minY = t.v[0].y, maxY = minY;
    for (const Vec3& v : t.v) {
        minX = std::min<double>(minX, v.x);
        maxX = std::max<double>(maxX, v.x);
        minY = std::min<double>(minY, v.y);
        maxY = std::max<double>(maxY, v.y);
    }
    if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1) return false;
    const double o = orientationOf(t);
    const double cornersX[4] = {x0, x1, x0, x1};
    const double cornersY[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 3; ++i) {
        double best = -INFINITY;
        for (int k = 0; k < 4; ++k)
            best = std::max(best, edgeDistance(t.v[i], t.v[(i + 1) % 3], cornersX[k], cornersY[k], o));
        if (best < 0) return false;
    }
    return true;
}

Triangle randomTriangle(std::mt19937& rng, int32_t width, int32_t height) {
    std::uniform_real_distribution<float> x(-12.0f, static_cast<float>(width) + 12.0f);
    std::uniform_real_distribution<float> y(-12.0f, static_cast<float>(height) + 12.0f);
    std::uniform_real_distribution<float> z(0.05f, 0.95f);
    std::uniform_int_distribution<int> snap(0, 3);
    for (;;) {
        Triangle t;
        for (Vec3& v : t.v) {
            v = {x(rng), y(rng), z(rng)};
            // Whole-number corners bring exact rows and flat edges into play.
            if (snap(rng) == 0) v = {std::trunc(v.x), std::trunc(v.y), v.z};
        }
        if (snap(rng) == 0) t.v[1].y = t.v[0].y;
        const double area = std::abs((static_cast<double>(t.v[1].x) - t.v[0].x) * (t.v[2].y - t.v[0].y) -
                                     (static_cast<double>(t.v[1].y) - t.v[0].y) * (t.v[2].x - t.v[0].x));
        if (area > 40.0) return t;
    }
}

TEST(TriangleReference, WithinOnePixelOfTheTrueTriangle) {
    constexpr int32_t kWidth = 72, kHeight = 56;
    RasterCanvas canvas(kWidth, kHeight);
    std::mt19937 rng(20240611);
    int64_t writtenPixels = 0;
    for (int n = 0; n < 1500; ++n) {
        const Triangle t = randomTriangle(rng, kWidth, kHeight);
        canvas.r().clear();
        fillTriangle(canvas.r(), t.v[0], t.v[1], t.v[2], 0x00C0FFEEu);
        const float minY = std::min({t.v[0].y, t.v[1].y, t.v[2].y});
        const double bandLow = minY < 0 ? -1.0 : 0.0;
        int faults = 0;
        for (int32_t row = 0; row < kHeight && faults < 3; ++row) {
            for (int32_t x = 0; x < kWidth && faults < 3; ++x) {
                const bool written = canvas.color(x, row) == 0x00C0FFEEu;
                if (written) {
                    if (!touchesBox(t, x - kTolerance, x + 1 + kTolerance, row + bandLow - kTolerance,
                                    row + 1 + kTolerance)) {
                        ++faults;
                        ADD_FAILURE() << "stray pixel (" << x << ", " << row << ")";
                    }
                } else if (x > 0 && x < kWidth - 1 && insideWithMargin(t, x + 1, row + bandLow, kTolerance) &&
                           insideWithMargin(t, x + 1, row + 1, kTolerance)) {
                    ++faults;
                    ADD_FAILURE() << "missing pixel (" << x << ", " << row << ")";
                }
                writtenPixels += written ? 1 : 0;
            }
        }
        if (faults > 0) {
            ADD_FAILURE() << "triangle " << n << ": (" << t.v[0].x << ", " << t.v[0].y << ") (" << t.v[1].x << ", "
                          << t.v[1].y << ") (" << t.v[2].x << ", " << t.v[2].y << ")";
            return;
        }
    }
    EXPECT_GT(writtenPixels, 100000);  // the triangles really drew something
}

}  // namespace
}  // namespace glyph
