/*
 * Checks how wheels and body points meet the ground held in a TrackColumns table. A wheel takes
 * two calls: FindWheelContact reports a touch and fills the contact, then ResolveWheel uses it to
 * push the wheel out and change its velocity. A body point needs no contact record, just IsInside
 * and ResolvePoint. Both kinds of push come in fixed steps with a limit on their number, so a deep
 * body can still be in the ground afterwards.
 */
#include "physics/TrackCollider.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TrackFixture.h"

namespace {

constexpr int kGround = 100;

class TrackColliderTest : public testing::Test {
  protected:
    void SetUp() override { fixture::BuildColumns(track, fixture::MakeFlatMask(400, 200, kGround, 50, 350)); }

    Wheel WheelAt(float y) const { return Wheel(Vector2(200.0f, y), Vector2(0.0f, 0.0f), 6.0f, 11.0f, 0.0f); }

    TrackColumns track;
    // Holds the address of track, so a test that rebuilds the columns changes the ground under
    // this same collider.
    TrackCollider collider{&track};
};

TEST_F(TrackColliderTest, WheelContactReachesExactlyTheRadius) {
    WheelContact contact;
    EXPECT_TRUE(collider.FindWheelContact(WheelAt(kGround - 10.5f), contact));
    EXPECT_EQ(contact.tangent, Vector2(1.0f, 0.0f));
    EXPECT_FALSE(collider.FindWheelContact(WheelAt(kGround - 11.5f), contact));
}

TEST_F(TrackColliderTest, WallAboveTheCentreTouches) {
    // A step up of 30 pixels just ahead: samples there sit level with the centre and touch.
    fixture::BuildColumns(
        track, fixture::MakeTrackMask(400, 200, [](int x) { return x > 205 ? kGround - 30 : kGround; },
                                      fixture::kWhite, {50, 350}));
    WheelContact contact;
    // The centre is 15 pixels above the flat ground, out of reach of the radius of 11, so the
    // contact can only come from the wall that starts 6 columns ahead.
    EXPECT_TRUE(collider.FindWheelContact(WheelAt(kGround - 15.0f), contact));
}

TEST_F(TrackColliderTest, RestingWheelIsPushedUpAndLosesItsDownwardSpeed) {
    struct Case {
        float startY;
        int minPushes;
    };
    // The wheel is free once no sample is within 11 pixels: centre above ground - sqrt(11^2 - 1^2).
    const float freeLine = kGround - std::sqrt(120.0f);
    const Case cases[] = {{kGround - 11.0f, 1}, {kGround - 5.0f, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startY);
        Wheel w = WheelAt(c.startY);
        // The step gives the wheel the downward speed that ResolveWheel acts on and moves it
        // 0.15952 lower, so the second case starts its pushes 4.84 above the ground.
        w.Step();
        EXPECT_EQ(w.velocity.y, 0.16f * 0.997f);
        const float before = w.position.y;
        WheelContact contact;
        ASSERT_TRUE(collider.FindWheelContact(w, contact));
        collider.ResolveWheel(w, contact);
        const float pushes = (before - w.position.y) / 0.35f;
        EXPECT_NEAR(pushes, std::round(pushes), 1e-3f);
        EXPECT_GE(std::lround(pushes), c.minPushes);
        // The pushes stop at the first free position: past the line, but by less than one push of
        // 0.35. From 4.84 above the ground, 18 pushes reach 11.14, while 17 would reach only
        // 10.79.
        EXPECT_LE(w.position.y, freeLine);
        EXPECT_GT(w.position.y, freeLine - 0.35f);
        EXPECT_EQ(w.velocity.y, 0.0f);  // restitution 0: no bounce
    }
}

TEST_F(TrackColliderTest, WheelPushesStopAtTwenty) {
    Wheel w = WheelAt(kGround + 5.0f);  // deep in the ground: 20 pushes are 7 pixels
    w.velocity = Vector2(0.0f, 1.0f);
    WheelContact contact;
    ASSERT_TRUE(collider.FindWheelContact(w, contact));
    collider.ResolveWheel(w, contact);
    EXPECT_NEAR(w.position.y, kGround + 5.0f - 7.0f, 1e-4f);
}

// Finding a contact does not by itself mean a response: a wheel already leaving the ground keeps
// its position, velocity and spin.
TEST_F(TrackColliderTest, WheelMovingUpIsLeftAlone) {
    Wheel w = WheelAt(kGround - 5.0f);
    w.velocity = Vector2(1.0f, -2.0f);
    w.spin = 0.3f;
    WheelContact contact;
    ASSERT_TRUE(collider.FindWheelContact(w, contact));
    collider.ResolveWheel(w, contact);
    EXPECT_EQ(w.position, Vector2(200.0f, kGround - 5.0f));
    EXPECT_EQ(w.velocity, Vector2(1.0f, -2.0f));
    EXPECT_EQ(w.spin, 0.3f);
}

TEST_F(TrackColliderTest, BodyPointIsPushedOutAtMostTenTimes) {
    struct Case {
        float depth;
        int pushes;
        bool stillInside;
    };
    // Each push is 0.4 pixels. A depth of 3 needs 8 of them, since 7 make only 2.8; a depth of 5
    // uses up all 10 and is still 1 pixel deep.
    const Case cases[] = {{3.0f, 8, false}, {5.0f, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        MassPoint p(Vector2(200.0f, kGround + c.depth), Vector2(1.0f, 2.0f), 1.0f);
        ASSERT_TRUE(collider.IsInside(p));
        collider.ResolvePoint(p);
        EXPECT_NEAR(p.position.y, kGround + c.depth - 0.4f * c.pushes, 1e-4f);
        EXPECT_EQ(collider.IsInside(p), c.stillInside);
        // Friction along the flat ground with the white surface's grip; nothing across it.
        EXPECT_EQ(p.velocity.y, 0.0f);
        EXPECT_NEAR(p.velocity.x, 1.0f - 0.97255f, 1e-5f);
    }
}

// The comparison is strict: a point exactly on the ground row is outside, and a hundredth of a
// pixel lower is inside.
TEST_F(TrackColliderTest, PointOnTheGroundLineIsNotInside) {
    EXPECT_FALSE(collider.IsInside(MassPoint(Vector2(10.0f, kGround), Vector2(), 1.0f)));
    EXPECT_TRUE(collider.IsInside(MassPoint(Vector2(10.0f, kGround + 0.01f), Vector2(), 1.0f)));
}

}  // namespace
