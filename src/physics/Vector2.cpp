/*
 * Vector operations kept out of the header: in-place normalising, interpolation, tolerant
 * comparison and the direction of a vector.
 */
#include "physics/Vector2.h"

#include <cmath>

namespace {

constexpr float kDegreesPerRadian = 57.29747f;

}  // namespace

// The length must not be zero: the reciprocal would be infinite, and infinity times 0 makes both
// components NaN.
void Vector2::Normalise() {
    *this /= length(*this);
}

Vector2 lerp(Vector2 a, Vector2 b, float t) {
    const float keep = 1.0f - t;
    return a * keep + b * t;
}

// The limit itself still counts as equal, and a NaN component makes the result false.
bool nearlyEqual(Vector2 a, Vector2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

float angleDegrees(Vector2 v) {
    const float x = v.x;
    const float y = v.y;
    // Taken first, so that no division by x below meets a zero; the zero vector gets 0.
    if (x == 0.0f) {
        if (y < 0.0f) {
            return 270.0f;
        }
        if (y > 0.0f) {
            return 90.0f;
        }
        return 0.0f;
    }
    const double factor = static_cast<double>(kDegreesPerRadian);
    if (x > 0.0f && y >= 0.0f) {
        const float q = y / x;
        const float a = static_cast<float>(std::atan(static_cast<double>(q)));
        return a * kDegreesPerRadian;
    }
    if (x < 0.0f && y > 0.0f) {
        const float q = y / std::fabs(x);
        return static_cast<float>(180.0 - std::atan(static_cast<double>(q)) * factor);
    }
    // Both signs cancel, so q is not negative and the angle is added: (-1, -1) gives about 225.
    if (x < 0.0f) {  // and y <= 0
        const float q = y / x;
        return static_cast<float>(180.0 + std::atan(static_cast<double>(q)) * factor);
    }
    // x > 0 and y < 0 (and NaN components, which fall through every test above)
    const float q = std::fabs(y) / x;
    return static_cast<float>(360.0 - std::atan(static_cast<double>(q)) * factor);
}
