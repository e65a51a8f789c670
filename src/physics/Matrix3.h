#pragma once
// 2-D affine transform in column order (m0 m1 | m3 m4 linear part, m6 m7 translation, m2 m5 m8 unused) and
// the rotation built from an angle.

#include "physics/Vector2.h"

struct Matrix3 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
};

struct RotationMatrix : Matrix3 {
    // cos and sin in double precision from theta widened to double, each rounded to single.
    explicit RotationMatrix(float theta);
};

// x' = ((p.y * m3) + (p.x * m0)) + m6, y' = ((m4 * p.y) + (m1 * p.x)) + m7.
inline Vector2 transform(const Matrix3& mat, Vector2 p) {
    const float* m = mat.m;
    const float x = ((p.y * m[3]) + (p.x * m[0])) + m[6];
    const float y = ((m[4] * p.y) + (m[1] * p.x)) + m[7];
    return Vector2(x, y);
}

// The ground's normal is its tangent turned by three quarters of a turn (4.712389 radians). Built once: the
// result is the same as building it at each use.
const RotationMatrix& ThreeQuarterTurn();
