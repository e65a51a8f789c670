#pragma once
// Two-component single-precision vector of the bike physics: track pixels, x to the right, y downward.
//
// Every operation is one IEEE-754 single-precision operation per component, rounding to nearest, in the order
// written below. The replays re-simulate a ride from its controls, so the order is part of the behaviour: do
// not "simplify" a formula here (a / s is a reciprocal and two products on purpose, dot sums y first).

#include <cmath>
#include <cstdint>

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    Vector2& operator+=(Vector2 o) {
        x = x + o.x;
        y = y + o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x = x - o.x;
        y = y - o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x = x * s;
        y = y * s;
        return *this;
    }
    // One reciprocal, then two products (not two divisions).
    Vector2& operator/=(float s) {
        const float r = 1.0f / s;
        x = r * x;
        y = r * y;
        return *this;
    }
    void Negate() {
        x = -x;
        y = -y;
    }
    // In-place quarter turn, the same turn as perpendicular().
    void TurnQuarter() {
        const float oldX = x;
        x = -y;
        y = oldX;
    }
    void Normalise();
};

inline Vector2 operator+(Vector2 a, Vector2 b) {
    return Vector2(a.x + b.x, a.y + b.y);
}
inline Vector2 operator-(Vector2 a, Vector2 b) {
    return Vector2(a.x - b.x, a.y - b.y);
}
inline Vector2 operator-(Vector2 v) {
    return Vector2(-v.x, -v.y);
}
inline Vector2 operator*(Vector2 v, float s) {
    return Vector2(v.x * s, v.y * s);
}
inline Vector2 operator/(Vector2 v, float s) {
    const float r = 1.0f / s;
    return Vector2(r * v.x, r * v.y);
}
// Exact comparison of both components (0 and -0 compare equal).
inline bool operator==(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

inline float dot(Vector2 a, Vector2 b) {
    const float yy = a.y * b.y;
    const float xx = a.x * b.x;
    return yy + xx;
}

// A quarter turn: clockwise on the screen, since y points down.
inline Vector2 perpendicular(Vector2 v) {
    return Vector2(-v.y, v.x);
}

// Squares and their sum in single precision, the root in double, rounded back to single. The single-precision
// root gives exactly the same bits: a correctly rounded root of a double that holds the float exactly,
// rounded again to single, never differs from the correctly rounded single root (53 >= 2 * 24 + 2 bits), and
// it is what the hot path of the physics can afford.
inline float length(Vector2 v) {
    const float xx = v.x * v.x;
    const float yy = v.y * v.y;
    const float sum = xx + yy;
    return std::sqrt(sum);
}

// length, then division by it as a reciprocal and two products. No guard against a zero vector.
inline Vector2 normalised(Vector2 v) {
    const float len = length(v);
    return v / len;
}

inline std::int32_t xInt(Vector2 v) {
    return static_cast<std::int32_t>(v.x);
}
inline std::int32_t yInt(Vector2 v) {
    return static_cast<std::int32_t>(v.y);
}

// a * (1 - t) + b * t.
Vector2 lerp(Vector2 a, Vector2 b, float t);

// |a - b| within tolerance on both components.
bool nearlyEqual(Vector2 a, Vector2 b, float tolerance);

// Direction of v in degrees from +x towards +y (clockwise on the screen), 0 up to 360. The radian factor is
// 57.29747 (180 / 3.1415), which the sprite angles of the ride drawing were tuned against.
float angleDegrees(Vector2 v);
