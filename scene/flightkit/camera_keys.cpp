// Closed-loop encoding of the camera keys. The step that the player's camera
// takes for one key (normalise the axis, build the rotation, multiply onto
// the previous key's block) is redone here with the same math functions on
// the same floats, so the encoder knows the exact orientation reached after
// every key; the tools then confirm the whole chain against a real camera
// build.
#include "camera_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/script_fields.h"

namespace flightkit {

namespace {

using Matrix3 = std::array<std::array<double, 3>, 3>;

int32_t milli(double v) { return static_cast<int32_t>(std::llround(v * 1000.0)); }

float scriptValue(int32_t thousandths) { return glyph::fromThousandths(static_cast<float>(thousandths)); }

// Rows are the camera's right, up and back axes in script axes.
Matrix3 scriptRows(const Basis& b) {
    const Point rows[3] = {toScriptAxes(b.right), toScriptAxes(b.up), toScriptAxes(b.back)};
    Matrix3 m{};
    for (int r = 0; r < 3; ++r) m[r] = {rows[r].x, rows[r].y, rows[r].z};
    return m;
}

Matrix3 block(const glyph::Matrix4& m) {
    Matrix3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = m[r][c];
    return out;
}

Matrix3 inverse3(const Matrix3& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const double r = 1.0 / det;
    Matrix3 o{};
    o[0][0] = r * (m[1][1] * m[2][2] - m[1][2] * m[2][1]);
    o[0][1] = -r * (m[0][1] * m[2][2] - m[0][2] * m[2][1]);
    o[0][2] = r * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    o[1][0] = -r * (m[1][0] * m[2][2] - m[1][2] * m[2][0]);
    o[1][1] = r * (m[0][0] * m[2][2] - m[0][2] * m[2][0]);
    o[1][2] = -r * (m[0][0] * m[1][2] - m[0][2] * m[1][0]);
    o[2][0] = r * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    o[2][1] = -r * (m[0][0] * m[2][1] - m[0][1] * m[2][0]);
    o[2][2] = r * (m[0][0] * m[1][1] - m[0][1] * m[1][0]);
    return o;
}

Matrix3 product(const Matrix3& a, const Matrix3& b) {
    Matrix3 o{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) o[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return o;
}

// Axis (unit) and angle in [0, pi] of a rotation matrix in the column-vector
// convention, through its quaternion, which stays well defined near pi.
void axisAngleOf(const Matrix3& m, Point& axis, double& angle) {
    double w, x, y, z;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2.0;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25 * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2.0;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25 * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2.0;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25 * s;
    }
    if (w < 0.0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    const double v = std::sqrt(x * x + y * y + z * z);
    angle = 2.0 * std::atan2(v, w);
    axis = v > 1e-12 ? Point{x / v, y / v, z / v} : Point{0.0, 0.0, 1.0};
}

// One key's own matrix in script layout, as the camera builds it.
glyph::Matrix4 ownMatrix(const std::array<int32_t, 4>& rotation, const std::array<int32_t, 3>& position) {
    glyph::Matrix4 m;
    const glyph::Vec4 axis =
        glyph::normalize(glyph::Vec4(scriptValue(rotation[0]), scriptValue(rotation[1]), scriptValue(rotation[2]), 0.0f));
    glyph::axisAngleRotation(axis.x, axis.y, axis.z, scriptValue(rotation[3]), m);
    m[3][0] = scriptValue(position[0]);
    m[3][1] = scriptValue(position[1]);
    m[3][2] = scriptValue(position[2]);
    return m;
}

// The chain step: the previous key's block times this key's own block, with
// this key's position.
glyph::Matrix4 chained(const glyph::Matrix4& previous, const glyph::Matrix4& own) {
    glyph::Matrix4 p = previous, q = own;
    for (int c = 0; c < 3; ++c) p[3][c] = q[3][c] = 0.0f;
    glyph::Matrix4 t = glyph::multiply(p, q);
    for (int c = 0; c < 3; ++c) t[3][c] = own[3][c];
    return t;
}

double blockDistance(const glyph::Matrix4& m, const Matrix3& target) {
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const double d = m[r][c] - target[r][c];
            sum += d * d;
        }
    return sum;
}

// The rounded rotation line, among the neighbours of the exact one, that
// brings the float chain closest to the designed block.
std::array<int32_t, 4> bestRotation(const glyph::Matrix4* previous, const Matrix3& increment,
                                    const std::array<int32_t, 3>& position, const Matrix3& target,
                                    glyph::Matrix4& reached) {
    Point axis;
    double angle;
    axisAngleOf(increment, axis, angle);
    const std::array<int32_t, 4> centre = {milli(axis.x), milli(axis.y), milli(axis.z), milli(angle)};
    double best = std::numeric_limits<double>::infinity();
    std::array<int32_t, 4> chosen = centre;
    for (int da = -1; da <= 1; ++da)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const std::array<int32_t, 4> candidate = {centre[0] + dx, centre[1] + dy, centre[2] + dz,
                                                              centre[3] + da};
                    if (candidate[3] < 0) continue;
                    const glyph::Matrix4 own = ownMatrix(candidate, position);
                    const glyph::Matrix4 result = previous ? chained(*previous, own) : own;
                    const double d = blockDistance(result, target);
                    if (d < best) {
                        best = d;
                        chosen = candidate;
                        reached = result;
                    }
                }
    return chosen;
}

}  // namespace

Point toScriptAxes(Point world) { return {world.x, -world.z, world.y}; }

CameraLines encodeCamera(const std::vector<KeyPose>& keys) {
    CameraLines lines;
    const int32_t keyCount = static_cast<int32_t>(keys.size());
    for (const KeyPose& key : keys) {
        const Point p = toScriptAxes(key.position);
        lines.positions.push_back({milli(p.x), milli(p.y), milli(p.z)});
    }

    const Matrix3 startRows = scriptRows(keys.front().basis);
    for (int r = 0; r < 3; ++r)
        lines.matrixRows[static_cast<size_t>(r)] = {milli(startRows[r][0]), milli(startRows[r][1]),
                                                    milli(startRows[r][2])};
    lines.matrixRows[3] = lines.positions.front();

    // Keys 0 to keyCount - 2 have rotation lines; the last key keeps the
    // block of the one before it.
    glyph::Matrix4 reached;
    for (int32_t k = 0; k + 1 < keyCount; ++k) {
        const size_t key = static_cast<size_t>(k);
        const Matrix3 target = scriptRows(keys[key].basis);
        if (k == 0) {
            lines.rotations.push_back(bestRotation(nullptr, target, lines.positions[key], target, reached));
        } else {
            const glyph::Matrix4 previous = lines.expectedChain.back();
            const Matrix3 increment = product(inverse3(block(previous)), target);
            lines.rotations.push_back(bestRotation(&previous, increment, lines.positions[key], target, reached));
        }
        lines.expectedChain.push_back(reached);
    }
    glyph::Matrix4 last = lines.expectedChain.back();
    for (int c = 0; c < 3; ++c) last[3][c] = scriptValue(lines.positions.back()[static_cast<size_t>(c)]);
    lines.expectedChain.push_back(last);
    return lines;
}

double orientationError(const glyph::Matrix4& view, const Basis& designed) {
    const Point axes[3] = {designed.right, designed.up, designed.back};
    double worst = 0.0;
    for (int c = 0; c < 3; ++c) {
        const Point actual{view[0][c], view[1][c], view[2][c]};
        const double angle = std::atan2(length(crossProduct(actual, axes[c])), dotProduct(actual, axes[c]));
        worst = std::max(worst, angle);
    }
    return worst;
}

}  // namespace flightkit
