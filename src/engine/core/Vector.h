// Small value types for positions, directions and sizes (single precision, like the physics).
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vec2 o) const { return x * o.x + y * o.y; }
    constexpr float Cross(Vec2 o) const { return x * o.y - y * o.x; }
    Vec2 Normalized() const { float l = Length(); return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{}; }
    // Rotates counter-clockwise by the angle in degrees.
    Vec2 Rotated(float degrees) const {
        float r = degrees * 0.017453292519943295f, c = std::cos(r), s = std::sin(r);
        return {c * x - s * y, s * x + c * y};
    }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// std::fmod(degrees, 360) to the bit, for every float, without the library call for angles below
// a billion degrees: there the quotient's whole part and the remainder are exact in double.
inline float Fmod360(float degrees) {
    if (!(std::fabs(degrees) < 1e9f)) return std::fmod(degrees, 360.f);  // also infinities and NaN
    const double turns = double(static_cast<long long>(double(degrees) / 360.0));
    return std::copysign(float(double(degrees) - turns * 360.0), degrees);  // fmod's zero keeps the sign
}

// Brings any angle in degrees into [0, 360).
inline float Repeat360(float degrees) {
    if (degrees >= 0.f && degrees < 360.f) return degrees;  // what fmod would give, without it
    if (degrees > -360.f && degrees < 0.f) {
        // Less than a turn below 0: fmod gives the angle itself (the difference of two headings
        // in [0, 360), as a child's local rotation under its parent).
        const float r = degrees + 360.f;
        return r >= 360.f ? 0.f : r;
    }
    float r = Fmod360(degrees);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r = 0;
    return r;
}

// An angle in degrees brought into (-180, 180]: a body's heading as a tilt either way, or the
// shorter way round from one angle to another.
inline float WrapAngle180(float degrees) {
    float r = Fmod360(degrees);
    if (r > 180.f) r -= 360.f;
    if (r <= -180.f) r += 360.f;
    return r;
}

}  // namespace engine
