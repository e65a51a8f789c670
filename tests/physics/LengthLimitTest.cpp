// The wheel's contact test compares squared lengths with a bound instead of taking roots: it must answer
// exactly what sqrtf(s) <= r answers, right at the boundary too.
#include "physics/LengthLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(LengthLimitTest, AgreesWithTheRootAroundTheBoundary) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float limits[] = {11.0f,   1.0f,    0.5f, 3.1f, 10.999999f, 1e-20f, 3e-39f, kTiny,
                            1.8e19f, 1.9e19f, kMax, 0.0f, -0.0f,      -1.0f,  kInf,   nan};
    for (const float r : limits) {
        SCOPED_TRACE(r);
        const LengthLimit limit(r);
        std::vector<float> squares = {0.0f, kTiny, 1.0f, kMax, kInf, nan};
        // Every float within 200 steps of r * r, and of the squares of r's neighbours.
        for (const float centre : {r * r, std::nextafter(r, kInf) * std::nextafter(r, kInf),
                                   std::nextafter(r, 0.0f) * std::nextafter(r, 0.0f)}) {
            float below = centre;
            float above = centre;
            for (int i = 0; i < 200; ++i) {
                below = std::nextafter(below, 0.0f);
                above = std::nextafter(above, kInf);
                squares.push_back(below);
                squares.push_back(above);
            }
            squares.push_back(centre);
        }
        for (const float s : squares) {
            if (!(s >= 0.0f) && !std::isnan(s)) {
                continue;  // sums of squares are never negative
            }
            EXPECT_EQ(limit.Within(s), std::sqrt(s) <= r) << "s = " << s;
        }
    }
}

TEST(LengthLimitTest, AgreesWithTheRootOnEveryFloatNearTheWheelRadius) {
    // All floats from 100 to 144 around the wheel's 11 pixels: the bound sits exactly where the root flips.
    const LengthLimit limit(11.0f);
    int flips = 0;
    bool previous = true;
    for (float s = 100.0f; s < 144.0f; s = std::nextafter(s, 200.0f)) {
        const bool within = std::sqrt(s) <= 11.0f;
        ASSERT_EQ(limit.Within(s), within) << "s = " << s;
        flips += within != previous ? 1 : 0;
        previous = within;
    }
    EXPECT_EQ(flips, 1);
    EXPECT_GT(limit.Bound(), 121.0f);
}

}  // namespace
