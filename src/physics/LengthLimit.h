#pragma once
// length(v) <= limit without the square root, with exactly the answer of the rounded single-precision root.
//
// For a float s >= 0 and a positive finite float r, sqrtf(s) <= r exactly when the real root lies below the
// midpoint m between r and the next float up (a root never falls on m itself: m * m has more significant
// bits than a float holds), that is when s < m * m. m and m * m are exact in double precision (25 and 50
// bits), and since m * m is no float, s < m * m is s <= the largest float below m * m: one comparison of
// floats. Limits that are not positive and finite get the bound that gives the root's answer too.

#include <bit>
#include <cstdint>
#include <limits>

class LengthLimit {
  public:
    explicit LengthLimit(float limit) : bound_(limit) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        constexpr float kLargest = std::numeric_limits<float>::max();
        if (limit > 0.0f && limit < kInfinity) {
            const float next = std::bit_cast<float>(std::bit_cast<std::uint32_t>(limit) + 1u);
            const double mid = (static_cast<double>(limit) + static_cast<double>(next)) * 0.5;
            const double squaredMid = mid * mid;
            if (!(squaredMid < static_cast<double>(kLargest))) {
                bound_ = kLargest;  // every finite square is within
            } else {
                float below = static_cast<float>(squaredMid);
                if (static_cast<double>(below) > squaredMid) {
                    below = std::bit_cast<float>(std::bit_cast<std::uint32_t>(below) - 1u);
                }
                bound_ = below;
            }
        } else if (limit < 0.0f) {
            bound_ = -1.0f;  // no root is negative
        } else if (limit == 0.0f) {
            bound_ = 0.0f;  // only a zero length
        }
        // +infinity and NaN stand for themselves: everything but NaN, and nothing.
    }

    // sqrt(squaredLength) <= limit as single precision rounds the root. squaredLength is a sum of squares,
    // never negative; NaN is never within.
    bool Within(float squaredLength) const { return squaredLength <= bound_; }

    // The largest square within the limit.
    float Bound() const { return bound_; }

  private:
    float bound_;
};
