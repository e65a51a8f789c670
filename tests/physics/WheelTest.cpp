/*
 * Checks the wheel's arithmetic on braking, stepping and traction, with a new wheel for each case.
 * Results are compared for exact equality, so the expected values repeat the float operations
 * instead of giving rounded decimals. The fourth constructor argument acts as the radius and the
 * fifth as the restitution.
 */
#include "physics/Wheel.h"

#include <gtest/gtest.h>

namespace {

TEST(WheelTest, Brake) {
    struct Case {
        float spin;
        float amount;
        float expected;
    };
    const Case cases[] = {
        {0.3f, 0.4f, 0.0f},           // less than the amount: stops
        {-0.5f, 0.4f, -0.5f + 0.4f},  // about -0.1
        {0.35f, 0.36f, 0.0f},         // full brake (throttle -0.9) stops a wheel at 0.35
        {0.35f, 0.2f, 0.35f - 0.2f},  // throttle -0.5 leaves 0.15
        {0.0f, 0.002f, 0.0f},
        {0.002f, 0.002f, 0.0f},  // not less than the amount: subtracted, exactly 0
    };
    for (const Case& c : cases) {
        Wheel w;
        w.spin = c.spin;
        w.Brake(c.amount);
        EXPECT_EQ(w.spin, c.expected) << "spin " << c.spin << " amount " << c.amount;
    }
}

// The angle takes the full spin of 0.5 before resistance removes 0.002. From rest, the fall adds
// 0.16 and then damps by 0.997; damping first would leave 0.16.
TEST(WheelTest, StepTurnsThenAppliesRollingResistance) {
    Wheel w(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), 6.0f, 11.0f, 0.0f);
    w.spin = 0.5f;
    w.Step();
    EXPECT_EQ(w.angle, 0.5f);
    EXPECT_EQ(w.spin, 0.5f - 0.002f);
    EXPECT_EQ(w.velocity.y, 0.16f * 0.997f);
}

// Rim speed 2 * 2 = 4 and ground speed 0 average to 2.
TEST(WheelTest, TractionWithFullGripMeetsInTheMiddle) {
    Wheel w(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), 6.0f, 2.0f, 0.0f);
    w.spin = 2.0f;  // rim speed 4, ground speed 0
    w.ApplyTraction(Vector2(1.0f, 0.0f), 1.0f);
    EXPECT_EQ(w.velocity, Vector2(2.0f, 0.0f));
    EXPECT_EQ(w.spin, 1.0f);  // 2 / radius
}

TEST(WheelTest, TractionWithoutGripKeepsBothSpeedsAndDropsTheCrossPart) {
    Wheel w(Vector2(0.0f, 0.0f), Vector2(3.0f, 5.0f), 6.0f, 11.0f, 0.0f);
    w.spin = 0.25f;
    w.ApplyTraction(Vector2(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(w.velocity, Vector2(3.0f, 0.0f));
    EXPECT_EQ(w.spin, (0.25f * 11.0f) / 11.0f);
}

// The cross speed 4 becomes 4 * -0.5 = -2, while the speed along the tangent stays 3.
TEST(WheelTest, RestitutionReversesTheCrossPart) {
    Wheel w(Vector2(0.0f, 0.0f), Vector2(3.0f, 4.0f), 6.0f, 11.0f, 0.5f);
    w.ApplyTraction(Vector2(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(w.velocity, Vector2(3.0f, -2.0f));
}

}  // namespace
