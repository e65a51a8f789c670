/*
 * Builds rotations from an angle and shares one three-quarter turn.
 */
#include "physics/Matrix3.h"

#include <cmath>

RotationMatrix::RotationMatrix(float theta) {
    const double t = static_cast<double>(theta);
    const float c = static_cast<float>(std::cos(t));
    const float s = static_cast<float>(std::sin(t));
    m[0] = c;
    m[1] = s;
    m[2] = 0.0f;
    m[3] = -s;
    m[4] = c;
    m[5] = 0.0f;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 1.0f;
}

const RotationMatrix& ThreeQuarterTurn() {
    // Built on the first call; with y downward it turns tangent (1, 0) into about (0, -1), which
    // points up.
    static const RotationMatrix turn(4.712389f);
    return turn;
}
