// Mass points, gravity and springs.
#include "physics/Spring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MassPointTest, OneStepFromRestUnderGravity) {
    MassPoint p(Vector2(10.0f, 20.0f), Vector2(0.0f, 0.0f), 3.0f);
    p.Step();
    EXPECT_EQ(p.velocity.y, 0.16f * 0.997f);
    EXPECT_NEAR(p.velocity.y, 0.15952f, 1e-7f);
    EXPECT_EQ(p.velocity.x, 0.0f);
    EXPECT_EQ(p.position.y, 20.0f + 0.16f * 0.997f);
    EXPECT_EQ(p.position.x, 10.0f);
}

TEST(MassPointTest, HorizontalGravityTurnsNegativeZeroPositive) {
    MassPoint p(Vector2(0.0f, 0.0f), Vector2(-0.0f, 0.0f), 1.0f);
    p.Step();
    EXPECT_FALSE(std::signbit(p.velocity.x));
}

TEST(MassPointTest, GravityIsReadAtEveryStep) {
    const float saved = gravity;
    gravity = 0.06f;
    MassPoint p;
    p.Step();
    gravity = saved;
    EXPECT_EQ(p.velocity.y, 0.06f * 0.997f);
}

TEST(MassPointTest, SlideAlong) {
    struct Case {
        Vector2 velocity;
        float grip;
        Vector2 expected;
    };
    const Case cases[] = {
        {{2.0f, 3.0f}, 0.25f, {1.5f, 0.0f}},
        {{2.0f, 3.0f}, 1.0f, {0.0f, 0.0f}},  // full grip stops the point dead
        {{2.0f, 3.0f}, 0.0f, {2.0f, 0.0f}},  // no grip keeps the speed along the ground
    };
    for (const Case& c : cases) {
        MassPoint p(Vector2(0.0f, 0.0f), c.velocity, 1.0f);
        p.SlideAlong(Vector2(1.0f, 0.0f), c.grip);
        EXPECT_EQ(p.velocity, c.expected) << "grip " << c.grip;
    }
}

TEST(SpringTest, AtRestLengthWithEndsAtRestChangesNothing) {
    MassPoint a(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), 1.0f);
    MassPoint b(Vector2(3.0f, 4.0f), Vector2(0.0f, 0.0f), 2.0f);
    Spring(5.0f, 0.7f, 0.3f).Apply(a, b);
    EXPECT_EQ(a.velocity, Vector2(0.0f, 0.0f));
    EXPECT_EQ(b.velocity, Vector2(0.0f, 0.0f));
}

TEST(SpringTest, LighterEndMovesMore) {
    MassPoint light(Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), 1.0f);
    MassPoint heavy(Vector2(3.0f, 0.0f), Vector2(0.0f, 0.0f), 3.0f);
    Spring(2.0f, 0.5f, 0.3f).Apply(light, heavy);  // stretched by 1: f = 0.5, m = 2
    EXPECT_EQ(light.velocity, Vector2(0.75f, 0.0f));
    EXPECT_EQ(heavy.velocity, Vector2(-0.25f, 0.0f));
    EXPECT_EQ(light.position, Vector2(0.0f, 0.0f));  // positions are left to the point steps
}

TEST(SpringTest, CapOnlyWhileTheEndsSeparate) {
    struct Case {
        const char* name;
        float restLength;
        Vector2 velocityOfA;
        float expectedForce;  // f along a - b
    };
    const float len = 10.0f;
    const Case cases[] = {
        // Stretched and separating fast: (10 - 5) * 1 + (1 * 100) / 10 = 15, capped at 12.
        {"separating", 5.0f, {-10.0f, 0.0f}, 12.0f},
        // Compressed and approaching: (10 - 20) * 1 + (1 * -100) / 10 = -20, never capped.
        {"approaching", 20.0f, {10.0f, 0.0f}, -20.0f},
        // Stretched with the ends at rest: 30 would exceed the cap, but the cap needs separation.
        {"still", -20.0f, {0.0f, 0.0f}, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MassPoint a(Vector2(0.0f, 0.0f), c.velocityOfA, 1.0f);
        MassPoint b(Vector2(len, 0.0f), Vector2(0.0f, 0.0f), 1.0f);
        Spring(c.restLength, 1.0f, 1.0f, 12.0f).Apply(a, b);
        // Equal masses: each end changes by f along the unit direction a - b = (-1, 0).
        EXPECT_EQ(a.velocity.x, c.velocityOfA.x + c.expectedForce);
        EXPECT_EQ(b.velocity.x, -c.expectedForce);
    }
}

TEST(SpringTest, CoincidentEndsAreSkipped) {
    MassPoint a(Vector2(1.0f, 1.0f), Vector2(1.0f, 0.0f), 1.0f);
    MassPoint b(Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), 1.0f);
    Spring(5.0f, 0.7f, 0.3f).Apply(a, b);
    EXPECT_EQ(a.velocity, Vector2(1.0f, 0.0f));
    EXPECT_FALSE(std::isnan(b.velocity.x));
}

}  // namespace
