// The span and triangle routines against a plain transcription of the scan
// conversion: one row at a time, every edge position stepped in floats, every
// depth converted, the span step from an integer division, one column at a
// time. The routines take shortcuts for speed (rows above the buffer stepped
// apart, empty rows skipped early, the division done by a reciprocal, queued
// triangles screened by their rows, edges left undivided where no drawn row
// uses their steps); the buffers must come out word for word the same as
// this transcription's, whatever the corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hostile_geometry.h"
#include "math/numeric.h"
#include "raster/raster_types.h"
#include "raster_canvas.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

using testing::Hostile;
using testing::RasterCanvas;

namespace plain {

void span(RasterTarget& r, bool glow, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1,
          PackedColor color) {
    const int32_t width = r.width;
    if (x0 == x1 || x0 > width || x1 < 0) return;
    const double slope = (static_cast<double>(z1) - z0) / (static_cast<double>(x1) - x0);
    double depth0 = z0;
    if (x0 < 0) {
        depth0 = z0 - x0 * slope;
        x0 = 0;
    }
    double depth1 = z1;
    if (x1 > width) {
        depth1 = z1 - (static_cast<double>(x1) - (width - 1)) * slope;
        x1 = width - 1;
    }
    if (depth0 < 0 && depth1 < 0) return;
    if (depth0 > 65536.0 && depth1 > 65536.0) return;
    const int32_t first = toInt32(depth0);
    const int32_t last = toInt32(depth1);
    if (x0 == x1) return;
    const int32_t step = wrapDiv(wrapMul(wrapSub(last, first), 256), x1 - x0);
    if (x1 >= width) x1 = width - 1;
    if (x0 >= x1) return;
    int32_t z = wrapMul(first, 256);
    for (int32_t x = x0; x < x1; ++x) {
        const size_t at = static_cast<size_t>(row) * width + x;
        if (x > 0 && z > 0 && z < 0x1000000 && static_cast<uint32_t>(z) < r.depthBuffer()[at]) {
            if (glow) {
                r.colorBuffer()[at] += 0x01000000u;
            } else {
                r.depthBuffer()[at] = static_cast<uint32_t>(z);
                r.colorBuffer()[at] = color;
            }
        }
        z = wrapAdd(z, step);
    }
}

struct Edge {
    float x, z, dx, dz;
};

Edge edge(const Vec3& from, const Vec3& to, double height) {
    return {from.x, from.z, static_cast<float>((static_cast<double>(to.x) - from.x) / height),
            static_cast<float>((static_cast<double>(to.z) - from.z) / height)};
}

bool rows(RasterTarget& r, bool glow, int32_t from, int32_t to, Edge& longEdge, Edge shortEdge, PackedColor color) {
    for (int32_t row = from; row < to; ++row) {
        if (row >= r.height) return false;
        if (row >= 0) {
            const bool longLeft = longEdge.x < shortEdge.x;
            const Edge& left = longLeft ? longEdge : shortEdge;
            const Edge& right = longLeft ? shortEdge : longEdge;
            span(r, glow, row, toInt32(left.x), toInt32(right.x), toInt32(static_cast<double>(left.z) * 65536.0),
                 toInt32(static_cast<double>(right.z) * 65536.0), color);
        }
        longEdge.x += longEdge.dx;
        longEdge.z += longEdge.dz;
        shortEdge.x += shortEdge.dx;
        shortEdge.z += shortEdge.dz;
    }
    return true;
}

void triangle(RasterTarget& r, bool glow, Vec3 p0, Vec3 p1, Vec3 p2, PackedColor color) {
    // By y, equal ys in argument order; a NaN y compares as the tree says.
    Vec3 t = p0, m = p1, b = p2;
    if (p1.y < p0.y) {
        if (p2.y < p1.y) {
            t = p2, m = p1, b = p0;
        } else if (p2.y < p0.y) {
            t = p1, m = p2, b = p0;
        } else {
            t = p1, m = p0, b = p2;
        }
    } else if (p2.y < p0.y) {
        t = p2, m = p0, b = p1;
    } else if (p2.y < p1.y) {
        t = p0, m = p2, b = p1;
    }
    const double height = static_cast<double>(b.y) - t.y;
    if (glow) {
        if (height == 0.0 || height != height) return;
        if (static_cast<int64_t>(toInt32(b.y)) - toInt32(t.y) > 7000) return;
    } else {
        const int32_t count = toInt32(height);
        if (count == 0 || count > 15000) return;
    }
    Edge longEdge = edge(t, b, height);
    const int32_t top = toInt32(t.y), middle = toInt32(m.y), bottom = toInt32(b.y);
    if (top < middle && !rows(r, glow, top, std::min(middle, bottom), longEdge,
                              edge(t, m, static_cast<double>(m.y) - t.y), color))
        return;
    if (middle < bottom) rows(r, glow, middle, bottom, longEdge, edge(m, b, static_cast<double>(b.y) - m.y), color);
}

}  // namespace plain

// Two canvases drawn alike, one by the routines, one by the transcription.
class SideBySide {
public:
    SideBySide(int32_t width, int32_t height) : fast_(width, height), plain_(width, height) {}

    void triangle(bool glow, const Vec3 (&v)[3], PackedColor color) {
        if (glow) {
            glowTriangle(fast_.r(), v[0], v[1], v[2], color);
        } else {
            fillTriangle(fast_.r(), v[0], v[1], v[2], color);
        }
        plain::triangle(plain_.r(), glow, v[0], v[1], v[2], color);
    }

    // A queue through the queue routine on one side, one triangle at a time
    // through the transcription on the other.
    void queue(bool glow, const std::vector<ProjectedVertex>& vertices, const std::vector<TriangleRecord>& records,
               size_t count) {
        const auto n = static_cast<int32_t>(count);
        if (glow) {
            glowTriangles(fast_.r(), vertices.data(), records.data(), n);
        } else {
            fillTriangles(fast_.r(), vertices.data(), records.data(), n);
        }
        auto corner = [&](int32_t i) { return Vec3{vertices[i].x, vertices[i].y, vertices[i].z}; };
        for (size_t i = 0; i < count; ++i) {
            const TriangleRecord& t = records[i];
            plain::triangle(plain_.r(), glow, corner(t.index0), corner(t.index1), corner(t.index2), t.color);
        }
    }

    void span(bool glow, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color) {
        if (glow) {
            glowSpan(fast_.r(), row, x0, x1, z0, z1, color);
        } else {
            fillSpan(fast_.r(), row, x0, x1, z0, z1, color);
        }
        plain::span(plain_.r(), glow, row, x0, x1, z0, z1, color);
    }

    void clear() {
        fast_.r().clear();
        plain_.r().clear();
    }

    // The first differing word, or success.
    ::testing::AssertionResult same() {
        for (int32_t row = 0; row < fast_.height(); ++row) {
            for (int32_t x = 0; x < fast_.width(); ++x) {
                if (fast_.color(x, row) != plain_.color(x, row) || fast_.depth(x, row) != plain_.depth(x, row))
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << row << ") colour " << std::hex << fast_.color(x, row) << " vs "
                           << plain_.color(x, row) << ", depth " << fast_.depth(x, row) << " vs "
                           << plain_.depth(x, row);
            }
        }
        if (!fast_.guardsIntact()) return ::testing::AssertionFailure() << "guard word overwritten";
        return ::testing::AssertionSuccess();
    }

    int32_t drawnPixels() {
        int32_t drawn = 0;
        for (int32_t row = 0; row < plain_.height(); ++row)
            for (int32_t x = 0; x < plain_.width(); ++x) drawn += !plain_.isClear(x, row);
        return drawn;
    }

private:
    RasterCanvas fast_;
    RasterCanvas plain_;
};

std::string describe(const Vec3 (&v)[3]) {
    std::ostringstream out;
    out.precision(9);
    for (const Vec3& p : v) out << "(" << p.x << ", " << p.y << ", " << p.z << ") ";
    return out.str();
}

TEST(RasterPlainReference, HostileTrianglesDrawAsTranscribed) {
    constexpr int32_t kWidth = 64, kHeight = 48;
    SideBySide canvases(kWidth, kHeight);
    Hostile hostile(5150, kWidth, kHeight);
    for (int n = 0; n < 30000; ++n) {
        if (n % 16 == 0) canvases.clear();
        Vec3 v[3];
        hostile.triangle(v);
        const bool glow = n % 3 == 2;
        canvases.triangle(glow, v, 0x00ABCDEFu + static_cast<uint32_t>(n));
        ASSERT_TRUE(canvases.same()) << "draw " << n << (glow ? " glow " : " fill ") << describe(v);
    }
}

// Slivers and fans at the full picture size whose corners reach thousands of
// rows above or below the buffer, as a near mesh's faces do: the rows above
// are stepped apart from the drawn ones, and their float drift must carry
// over exactly.
TEST(RasterPlainReference, CornersFarOutsideTheBufferDrawAsTranscribed) {
    constexpr int32_t kWidth = 320, kHeight = 400;
    SideBySide canvases(kWidth, kHeight);
    std::mt19937 rng(1967);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int n = 0; n < 3000; ++n) {
        if (n % 100 == 0) canvases.clear();
        Vec3 v[3];
        for (Vec3& p : v) p = {uniform(-100.0f, 420.0f), uniform(-50.0f, 450.0f), uniform(-0.1f, 1.1f)};
        switch (n % 5) {
            case 0: v[0].y = uniform(-14000.0f, -100.0f); break;
            case 1: v[0].y = uniform(-14000.0f, -100.0f), v[1].y = uniform(-3000.0f, -1.0f); break;
            case 2: v[2].y = uniform(400.0f, 14000.0f); break;
            case 3: v[0].x = uniform(-30000.0f, 30000.0f), v[0].y = uniform(-9000.0f, 9000.0f); break;
            default: break;
        }
        const bool glow = n % 4 == 3;
        canvases.triangle(glow, v, 0x00102030u + static_cast<uint32_t>(n));
        if (n % 10 == 9) {
            ASSERT_TRUE(canvases.same()) << "after draw " << n << " " << describe(v);
        }
    }
    EXPECT_GT(canvases.drawnPixels(), kWidth * kHeight / 4);
}

// A dense mesh's queue: patches of a grid with sides from a twentieth of a
// pixel to a pixel and a half, around every edge of the buffer, with ys on
// and beside row boundaries (where one more or one less row has pixels), and
// now and then a corner far off, infinite or NaN.
class SmallTriangles {
public:
    SmallTriangles(uint32_t seed, int32_t width, int32_t height)
        : rng_(seed), hostile_(seed + 1, width, height), width_(width), height_(height) {}

    void fill(std::vector<ProjectedVertex>& vertices, std::vector<TriangleRecord>& records) {
        vertices.clear();
        records.clear();
        static constexpr float kSpacing[] = {0.05f, 0.3f, 0.5f, 0.999f, 1.0f, 1.5f};
        const float spacing = kSpacing[pick(static_cast<int>(std::size(kSpacing)))];
        const int32_t side = 2 + pick(24);
        const float originX = nearEdge(width_), originY = nearEdge(height_);
        for (int32_t j = 0; j < side; ++j) {
            for (int32_t i = 0; i < side; ++i) {
                ProjectedVertex v{originX + static_cast<float>(i) * spacing + jitter(spacing),
                                  originY + static_cast<float>(j) * spacing + jitter(spacing), uniform(-0.2f, 1.2f),
                                  1.0f};
                switch (pick(12)) {
                    case 0: v.y = std::round(v.y); break;
                    case 1: v.y = std::nextafter(std::round(v.y), -1e9f); break;
                    case 2: v.y = std::nextafter(std::round(v.y), 1e9f); break;
                    case 3: v.x = std::round(v.x); break;
                    default: break;
                }
                if (pick(60) == 0) {
                    const Vec3 wild = hostile_.vertex();
                    v = {wild.x, wild.y, wild.z, 1.0f};
                }
                vertices.push_back(v);
            }
        }
        for (int32_t j = 0; j + 1 < side; ++j) {
            for (int32_t i = 0; i + 1 < side; ++i) {
                const int32_t a = j * side + i, b = a + 1, c = a + side, d = c + 1;
                const auto color = static_cast<PackedColor>(0x00102030u + records.size());
                records.push_back({a, c, b, color});
                records.push_back({b, c, d, color});
            }
        }
        // A few faces across the patch: long slivers among the small ones.
        for (int k = 0; k < side; ++k) {
            const auto count = static_cast<int32_t>(vertices.size());
            records.push_back({pick(count), pick(count), pick(count), 0x00C0FFEEu});
        }
        std::shuffle(records.begin(), records.end(), rng_);
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    float jitter(float spacing) { return pick(3) == 0 ? 0.0f : uniform(-0.4f, 0.4f) * spacing; }
    // Mostly at or just outside one of the two ends, else anywhere across.
    float nearEdge(int32_t extent) {
        const auto end = static_cast<float>(extent);
        switch (pick(4)) {
            case 0: return uniform(-4.0f, 2.0f);
            case 1: return uniform(end - 4.0f, end + 2.0f);
            default: return uniform(-2.0f, end);
        }
    }

    std::mt19937 rng_;
    Hostile hostile_;
    int32_t width_;
    int32_t height_;
};

TEST(RasterPlainReference, QueuesOfSmallTrianglesDrawAsTranscribed) {
    constexpr int32_t kWidth = 40, kHeight = 32;
    SideBySide canvases(kWidth, kHeight);
    SmallTriangles patches(6502, kWidth, kHeight);
    std::vector<ProjectedVertex> vertices;
    std::vector<TriangleRecord> records;
    testing::LanesChoice choice;
    const std::vector<simd::Lanes> widths = testing::availableLanes();
    int32_t drawn = 0;
    for (int round = 0; round < 1500; ++round) {
        patches.fill(vertices, records);
        const bool glow = round % 4 == 3;
        // The screen is a vector kernel: each round at the next width.
        ASSERT_TRUE(choice.use(widths[static_cast<size_t>(round) % widths.size()]));
        canvases.clear();
        canvases.queue(glow, vertices, records, records.size());
        drawn += canvases.drawnPixels();
        if (canvases.same()) continue;
        // The shortest prefix of the queue that differs names the triangle.
        for (size_t count = 1; count <= records.size(); ++count) {
            canvases.clear();
            canvases.queue(glow, vertices, records, count);
            const ::testing::AssertionResult same = canvases.same();
            if (same) continue;
            const TriangleRecord& t = records[count - 1];
            const Vec3 v[3] = {{vertices[t.index0].x, vertices[t.index0].y, vertices[t.index0].z},
                               {vertices[t.index1].x, vertices[t.index1].y, vertices[t.index1].z},
                               {vertices[t.index2].x, vertices[t.index2].y, vertices[t.index2].z}};
            FAIL() << "round " << round << (glow ? " glow" : " fill") << " at "
                   << simd::lanesName(simd::activeLanes()) << ", queue entry " << count - 1 << " "
                   << describe(v) << ": " << same.message();
        }
        FAIL() << "round " << round << ": the whole queue differs, no prefix of it does";
    }
    // The patches must reach the buffer, or the comparison proves nothing.
    EXPECT_GT(drawn, 1500 * 20);
}

TEST(RasterPlainReference, HostileSpansDrawAsTranscribed) {
    constexpr int32_t kWidth = 64, kHeight = 8;
    SideBySide canvases(kWidth, kHeight);
    Hostile hostile(8086, kWidth, kHeight);
    for (int n = 0; n < 60000; ++n) {
        if (n % 32 == 0) canvases.clear();
        const int32_t row = hostile.pick(kHeight);
        const int32_t x0 = hostile.integer(), x1 = hostile.integer();
        const int32_t z0 = hostile.integer(), z1 = hostile.integer();
        const bool glow = n % 2 == 1;
        canvases.span(glow, row, x0, x1, z0, z1, 0x00FEDCBAu);
        ASSERT_TRUE(canvases.same()) << "span " << n << (glow ? " glow" : " fill") << " row " << row << " x " << x0
                                     << ".." << x1 << " z " << z0 << ".." << z1;
    }
}

}  // namespace
}  // namespace glyph
