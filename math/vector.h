// Vec3 (plain storage triple) and Vec4 with the vector operations. Every
// operation computes in double and rounds each stored component to float
// once; dot returns its double unrounded.
#pragma once

namespace glyph {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x3, float y3, float z3) : x(x3), y(y3), z(z3), w(0.0f) {}
    constexpr Vec4(float x4, float y4, float z4, float w4) : x(x4), y(y4), z(z4), w(w4) {}
};

// Defined here so the per-vertex and per-face paths inline them.
inline double dot(const Vec4& a, const Vec4& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

inline Vec4 cross(const Vec4& a, const Vec4& b) {
    const double ax = a.x, ay = a.y, az = a.z;
    return Vec4(static_cast<float>(ay * b.z - az * b.y), static_cast<float>(az * b.x - ax * b.z),
                static_cast<float>(ax * b.y - ay * b.x), 0.0f);
}

inline Vec4 subtract3(const Vec4& a, const Vec4& b) {
    return Vec4(static_cast<float>(static_cast<double>(a.x) - b.x), static_cast<float>(static_cast<double>(a.y) - b.y),
                static_cast<float>(static_cast<double>(a.z) - b.z), 0.0f);
}

inline Vec4 add(const Vec4& a, const Vec4& b) {
    return Vec4(static_cast<float>(static_cast<double>(a.x) + b.x), static_cast<float>(static_cast<double>(a.y) + b.y),
                static_cast<float>(static_cast<double>(a.z) + b.z), a.w);
}

inline Vec4 subtract(const Vec4& a, const Vec4& b) {
    return Vec4(static_cast<float>(static_cast<double>(a.x) - b.x), static_cast<float>(static_cast<double>(a.y) - b.y),
                static_cast<float>(static_cast<double>(a.z) - b.z), a.w);
}

inline Vec4 scale(const Vec4& a, float s) {
    const double k = s;
    return Vec4(static_cast<float>(k * a.x), static_cast<float>(k * a.y), static_cast<float>(k * a.z), a.w);
}

Vec4 normalize(const Vec4& a);

}  // namespace glyph
