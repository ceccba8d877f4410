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

double dot(const Vec4& a, const Vec4& b);
Vec4 cross(const Vec4& a, const Vec4& b);
Vec4 subtract3(const Vec4& a, const Vec4& b);
Vec4 normalize(const Vec4& a);
Vec4 add(const Vec4& a, const Vec4& b);
Vec4 subtract(const Vec4& a, const Vec4& b);
Vec4 scale(const Vec4& a, float s);

}  // namespace glyph
