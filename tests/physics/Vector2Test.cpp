#include "physics/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/Matrix3.h"

namespace {

TEST(Vector2Test, LengthAndNormalisedFollowTheirOperationOrder) {
    EXPECT_EQ(length(Vector2(3.0f, 4.0f)), 5.0f);
    // Division is a reciprocal and two products: 0.2 * 3 and 0.2 * 4, not 3 / 5 and 4 / 5.
    const Vector2 n = normalised(Vector2(3.0f, 4.0f));
    EXPECT_EQ(n.x, 0.2f * 3.0f);
    EXPECT_EQ(n.y, 0.2f * 4.0f);
    EXPECT_NEAR(n.x, 0.6f, 1e-7f);
    EXPECT_NEAR(n.y, 0.8f, 1e-7f);

    const Vector2 q = Vector2(7.0f, 3.0f) / 3.0f;
    const float r = 1.0f / 3.0f;
    EXPECT_EQ(q.x, r * 7.0f);  // differs from 7 / 3 in the last bit
    EXPECT_NE(q.x, 7.0f / 3.0f);
}

TEST(Vector2Test, DotSumsTheYProductFirst) {
    // With these values the two summation orders round differently.
    const Vector2 a(1e8f, 1.0f);
    const Vector2 b(1.0f, 3.0f);
    const float yy = a.y * b.y;
    const float xx = a.x * b.x;
    EXPECT_EQ(dot(a, b), yy + xx);
}

TEST(Vector2Test, PerpendicularAndTruncation) {
    EXPECT_EQ(perpendicular(Vector2(1.0f, 0.0f)), Vector2(-0.0f, 1.0f));
    EXPECT_EQ(perpendicular(Vector2(0.0f, 1.0f)), Vector2(-1.0f, 0.0f));
    EXPECT_EQ(xInt(Vector2(-2.7f, 0.0f)), -2);
    EXPECT_EQ(xInt(Vector2(2.7f, 0.0f)), 2);
    EXPECT_EQ(yInt(Vector2(0.0f, -0.9f)), 0);
}

TEST(Vector2Test, AngleDegrees) {
    struct Case {
        Vector2 v;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 1.0f}, 90.0f, 0.0f},
        {{-1.0f, 0.0f}, 180.0f, 0.0f},
        {{0.0f, -1.0f}, 270.0f, 0.0f},
        {{0.0f, 0.0f}, 0.0f, 0.0f},
        {{1.0f, -0.001f}, 359.94f, 0.005f},  // just below 360, never 0
        {{1.0f, 1.0f}, 45.0013f, 0.0001f},   // the factor is 180 / 3.1415, not 180 / pi
        {{-1.0f, 1.0f}, 180.0f - 45.0013f, 0.0001f},
        {{-1.0f, -1.0f}, 180.0f + 45.0013f, 0.0001f},
        {{1.0f, -1.0f}, 360.0f - 45.0013f, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ")");
        EXPECT_NEAR(angleDegrees(c.v), c.expected, c.tolerance);
    }
    EXPECT_GT(angleDegrees(Vector2(1.0f, -0.001f)), 359.0f);
    // The first quadrant rounds atan to single before the single-precision product.
    const float q = 0.5f / 2.0f;
    EXPECT_EQ(angleDegrees(Vector2(2.0f, 0.5f)),
              static_cast<float>(std::atan(static_cast<double>(q))) * 57.29747f);
}

TEST(Vector2Test, RotationAndTransform) {
    const RotationMatrix quarter(std::numbers::pi_v<float> / 2.0f);
    const Vector2 p = transform(quarter, Vector2(1.0f, 0.0f));
    EXPECT_NEAR(p.x, 0.0f, 1e-7f);
    EXPECT_EQ(p.y, 1.0f);

    // The ground normal: the tangent (1, 0) turned by three quarters of a turn points up, out of the ground.
    const Vector2 n = transform(ThreeQuarterTurn(), Vector2(1.0f, 0.0f));
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_EQ(n.y, -1.0f);
    EXPECT_EQ(ThreeQuarterTurn().m[0], static_cast<float>(std::cos(static_cast<double>(4.712389f))));

    Matrix3 shifted = quarter;
    shifted.m[6] = 10.0f;
    shifted.m[7] = -5.0f;
    const Vector2 t = transform(shifted, Vector2(0.0f, 2.0f));
    EXPECT_NEAR(t.x, 8.0f, 1e-6f);
    EXPECT_NEAR(t.y, -5.0f, 1e-6f);
}

}  // namespace
