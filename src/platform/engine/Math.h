// Small value types for positions, rotations, colours and matrices (column-major, OpenGL order).
#pragma once

#include <array>
#include <cmath>

namespace zantiro {

// Provides small value types for positions, rotations, colours and matrices, along with the float
// helpers used beside them. Operators return new values, except that Vec3 also has compound
// assignments that change it in place. A default vector is zero, a default Color is opaque white,
// and a default Quat or Mat4 is the identity. Rotations enter as degrees, are held as a Quat, and
// become a matrix through Mat4::rotation or Mat4::trs.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not checked: dividing by zero gives infinities or NaN by the usual float
    // rules.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares floats exactly, so two results that differ by rounding are unequal, and a vector
    // holding NaN is not even equal to itself.
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // The l > 0 test avoids 0/0, so a zero vector stays zero instead of turning into NaN. {3, 0,
    // 4} has length 5 and gives {0.6, 0, 0.8}.
    Vec3 normalized() const { float l = length(); return l > 0 ? *this / l : Vec3{}; }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the arguments negates the result. cross(right(), up()) gives {0,
// 0, 1}, which is forward().
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: 0 gives a, 0.5 the midpoint, and 1.5 runs past b by half the distance.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// RGBA, floats 0..1 (the scene files write colours as [r, g, b, a]).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha along with the colour channels, so white() * 0.5 is half transparent as well as
    // grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};
constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Quat {
    // w starts at 1 so that a default Quat is the identity rotation; all zeros would be no
    // rotation at all.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    // Euler angles in degrees, applied z, then x, then y (yaw outermost).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, Vec3 axis);
    Vec3 eulerAngles() const;  // degrees, 0..360
    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    // Negates only the vector part, which is the true inverse just for unit length. Call
    // normalized() first on a quaternion that may have drifted.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Compares components, not rotations: q and its negation turn a vector the same way but are
    // unequal here.
    constexpr bool operator==(const Quat&) const = default;
};
Quat slerp(Quat a, Quat b, float t);

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    // Maps row and column to the flat array one column at a time, so (0, 3), the x translation, is
    // m[12]. Indices are not range-checked.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scaling(Vec3 s);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // GL clip conventions (view space looks down -z, depth -1..1).
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // View matrix for our left-handed world (x right, y up, z forward): the viewing direction
    // maps to -z and world right stays +x, so it feeds perspective() directly.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
};

constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979f;
// The lower bound is tested first, so lo must not exceed hi. A NaN fails both tests and comes back
// unchanged.
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
// Steps by at most maxDelta and lands exactly on the target once it is within reach, so repeated
// calls neither overshoot nor oscillate. From 0 to 1 with 0.4 the values are 0.4, 0.8, 1. maxDelta
// must not be negative, or the value moves away.
inline float moveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}

}  // namespace zantiro
