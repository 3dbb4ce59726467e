/*
 * Value-style arithmetic for 2D points and offsets: the plain operators return new vectors and the
 * compound ones assign that result back. Lengths build on one another, as Distance subtracts and
 * Magnitude takes the root of SqrMagnitude.
 */
#pragma once

#include <cmath>

#include "Platform/Math/Vector3.h"

namespace zarvel {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z, so the conversion has to be spelled out; going back through ToVector3 gives z = 0
    // unless the caller passes the lost depth.
    explicit constexpr Vector2(const Vector3& v) : x(v.x), y(v.y) {}

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2& o) const = default;

    constexpr Vector3 ToVector3(float z = 0.0f) const { return {x, y, z}; }
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
};

}  // namespace zarvel
