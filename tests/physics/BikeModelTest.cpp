/*
 * Tests the bike model on a small generated track, mostly by setting its public state, running one
 * control or physics step and comparing the result with values worked out by hand. The fixture
 * owns the track and a model that reads it, so a test can change the ground under a bike that is
 * already placed. Controls come before the physics step, as in a ride. Crash tests let the bike
 * settle first, then raise a single column into one point and see which point reports the crash.
 */
#include "physics/BikeModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TrackFixture.h"

namespace {

// The row where the ground begins. Rows count downwards, so a smaller y is higher up.
constexpr int kGround = 300;
constexpr int kStart = 100;

// Remembers the points that crashed the rider.
class RecordingModel : public BikeModel {
  public:
    using BikeModel::BikeModel;
    // Notes the address before handing on to the model's own crash handling, which still has to
    // run. The addresses are those of the model's members, so a test can compare them with
    // &model.headPoint and the like.
    void OnCrash(MassPoint& point) override {
        crashes.push_back(&point);
        BikeModel::OnCrash(point);
    }
    std::vector<const MassPoint*> crashes;
};

class BikeModelTest : public testing::Test {
  protected:
    // The track needs its ground before ResetModel, which places the bike relative to the ground
    // at the start column.
    BikeModelTest() : model(track) {
        RebuildFlat();
        model.ResetModel(kStart);
    }

    // Replaces the whole track, which also takes away a pillar raised by an earlier case.
    void RebuildFlat() {
        fixture::BuildColumns(track, fixture::MakeFlatMask(1200, 400, kGround, kStart, 1100));
    }

    // Raises the ground of the one column under the point to just above it.
    void RaisePillarAbove(const MassPoint& point) {
        const int column = xInt(point.position);
        // Two rows up from the point, so the point ends up just inside the pillar. The other
        // columns keep the flat ground.
        const int top = yInt(point.position) - 2;
        fixture::BuildColumns(
            track, fixture::MakeTrackMask(1200, 400, [&](int x) { return x == column ? top : kGround; },
                                          fixture::kWhite, {kStart, 1100}));
    }

    // Steps with no key held until the bike has come to rest on its wheels.
    void Settle() {
        // The placement leaves the wheels in the air: a wheel centre at 269 with radius 11 ends at
        // 280, 20 above the ground at 300. The steps give the bike time to drop and stop bouncing.
        for (int i = 0; i < 200; ++i) {
            model.ApplyControls(false, false, false, false);
            model.PhysicsStep();
        }
    }

    // Must stay declared before the model, since members are built in this order and the model is
    // constructed from the track.
    TrackColumns track;
    RecordingModel model;
};

TEST_F(BikeModelTest, PlacementLaysOutThePointsAboveTheStartColumn) {
    // The centre point is placed 30 above the ground, at y 270, and the offsets below are counted
    // from it. The rear wheel, for example, lands at (81, 269).
    const int g = kGround - 30;
    struct Case {
        const MassPoint& point;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {model.rearWheel, -19, -1},       {model.frontWheel, 27, -1},       {model.centrePoint, 0, 0},
        {model.frontFramePoint, 15, -28}, {model.rearFramePoint, -10, -19}, {model.frontAnchor, 36, -25},
        {model.rearAnchor, -31, -21},     {model.headPoint, 2, -48},        {model.hipPoint, -9, -32},
        {model.footPoint, 0, 0},          {model.handPoint, 15, -28},
    };
    for (const Case& c : cases) {
        // Exact comparison is fine here, as whole numbers this small have no rounding in a float.
        EXPECT_EQ(c.point.position, Vector2(static_cast<float>(kStart + c.dx), static_cast<float>(g + c.dy)));
        EXPECT_EQ(c.point.velocity, Vector2(0.0f, 0.0f));
    }
    EXPECT_EQ(model.frontAnchor.mass, 0.6f);
    EXPECT_EQ(model.rearWheel.radius, 11.0f);
    EXPECT_EQ(model.posture.value, 0.5f);
    EXPECT_EQ(model.posture.count, 8);
    EXPECT_FALSE(model.crashed);
}

TEST_F(BikeModelTest, PlacementTakesTheTuning) {
    model.tuning = BikeTuning::FromAdjustments(1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, false);
    // The fixture placed the bike before this tuning was set, so it is placed again to take over
    // the masses and the spring stiffness.
    model.ResetModel(kStart);
    EXPECT_EQ(model.rearWheel.mass, 6.0f);
    EXPECT_EQ(model.frontWheel.mass, 4.0f);
    EXPECT_EQ(model.centrePoint.mass, 3.5f);
    EXPECT_EQ(model.frontFramePoint.mass, 2.0f);
    EXPECT_EQ(model.rearFramePoint.mass, 2.0f);
    EXPECT_EQ(model.headPoint.mass, 5.0f);
    EXPECT_EQ(model.hipPoint.mass, 3.0f);
    EXPECT_EQ(model.springs[0].stiffness, 0.4f);
    EXPECT_NEAR(model.springs[1].stiffness, 0.7f, 1e-7f);
}

TEST_F(BikeModelTest, SpringRestLengthsMatchThePlacedPoints) {
    // The constants agree with the distances of the placed points to within the printed decimals.
    struct Case {
        int spring;
        const MassPoint& a;
        const MassPoint& b;
    };
    const Case cases[] = {
        {0, model.frontWheel, model.frontFramePoint},     {1, model.rearWheel, model.rearFramePoint},
        {2, model.frontWheel, model.centrePoint},         {3, model.rearWheel, model.centrePoint},
        {4, model.centrePoint, model.frontFramePoint},    {5, model.rearFramePoint, model.centrePoint},
        {6, model.frontFramePoint, model.rearFramePoint}, {7, model.frontWheel, model.frontAnchor},
        {8, model.frontFramePoint, model.frontAnchor},    {9, model.rearWheel, model.rearAnchor},
        {10, model.rearFramePoint, model.rearAnchor},     {11, model.frontAnchor, model.headPoint},
        {12, model.rearAnchor, model.headPoint},          {13, model.frontAnchor, model.hipPoint},
        {14, model.rearAnchor, model.hipPoint},           {15, model.headPoint, model.hipPoint},
        {16, model.headPoint, model.centrePoint},         {17, model.centrePoint, model.hipPoint},
    };
    for (const Case& c : cases) {
        // A freshly placed bike therefore has no tension in its springs. Spring 6, for example,
        // joins points 25 apart in x and 9 in y, which gives a length of about 26.57.
        EXPECT_NEAR(model.springs[c.spring].restLength, length(c.a.position - c.b.position), 1e-4f)
            << "s" << c.spring;
        EXPECT_EQ(model.springs[c.spring].maxForce, 1000.0f);
    }
}

TEST_F(BikeModelTest, ThrottleGlidesTowardsItsTarget) {
    // Each step covers a quarter of the way to 1: 0.25, then 0.75 * 0.25 + 0.25 = 0.4375, then
    // 0.75 * 0.4375 + 0.25 = 0.578125. These fractions are exact in binary, so they can be
    // compared for equality.
    const float rising[] = {0.25f, 0.4375f, 0.578125f};
    for (float expected : rising) {
        model.ApplyControls(true, false, false, false);
        EXPECT_EQ(model.throttle.value, expected);
    }
    // Released: decays by the factor 0.4 per step and counts as idle once below 0.01.
    int steps = 0;
    while (!model.throttle.IsIdle()) {
        const float before = model.throttle.value;
        model.ApplyControls(false, false, false, false);
        // Written as 1 - 0.6 because in float that is not the same number as 0.4f, and the
        // comparison is exact. The assertion also ends the loop if the throttle stops decaying.
        ASSERT_EQ(model.throttle.value, (1.0f - 0.6f) * before);
        ++steps;
    }
    EXPECT_EQ(steps, 5);  // 0.578 * 0.4^5 = 0.0059
    EXPECT_LT(std::fabs(model.throttle.value), 0.01f);
}

// With both keys held, a step moves the throttle t towards 1 and then towards -1: 0.75 * (0.75 t +
// 0.25) - 0.25 = 0.5625 t - 0.0625. That stands still at t = -0.0625 / 0.4375 = -1/7. The other
// order would settle at +1/7, so the sign pins down which key is applied first.
TEST_F(BikeModelTest, AccelerateAndBrakeTogetherSettleAtMinusOneSeventh) {
    for (int i = 0; i < 200; ++i) {
        model.ApplyControls(true, true, false, false);
    }
    EXPECT_NEAR(model.throttle.value, -1.0f / 7.0f, 1e-6f);
}

TEST_F(BikeModelTest, EngineDrivesTheRearWheelBelowOneRadianPerStep) {
    model.tuning.enginePower = 0.1f;
    model.rearWheel.spin = 0.5f;
    model.ApplyControls(true, false, false, false);
    // The first step brings the throttle to 0.25, and the spin grows by throttle times engine
    // power: 0.5 + 0.025 = 0.525. The front wheel gets no drive.
    EXPECT_EQ(model.rearWheel.spin, 0.25f * 0.1f + 0.5f);
    EXPECT_EQ(model.frontWheel.spin, 0.0f);

    model.rearWheel.spin = 1.0f;
    model.ApplyControls(true, false, false, false);
    EXPECT_EQ(model.rearWheel.spin, 1.0f);

    // The limit is tested before the push is added. The throttle has reached 0.578 by this third
    // call, so the spin goes from 0.999 to about 1.057.
    model.rearWheel.spin = 0.999f;
    model.ApplyControls(true, false, false, false);
    EXPECT_GT(model.rearWheel.spin, 1.0f);  // may end a little above
}

// The brake takes 0.4 times the size of the negative throttle off each wheel's spin, whichever way
// it turns, and stops at zero instead of reversing it. The front wheel is given the opposite spin
// to cover both directions.
TEST_F(BikeModelTest, BrakingSlowsBothWheels) {
    struct Case {
        float throttle;
        float spin;
        float expected;
    };
    // One brake step from throttle t: the control first moves to 0.75 t - 0.25.
    const Case cases[] = {
        {-0.8666667f, 0.35f, 0.0f},   // reaches -0.9: amount 0.36 stops a wheel at 0.35
        {-0.3333333f, 0.35f, 0.15f},  // reaches -0.5: amount 0.2 leaves 0.15
    };
    for (const Case& c : cases) {
        model.ResetModel(kStart);
        // Set after ResetModel, so that the placement cannot overwrite the prepared state.
        model.throttle.value = c.throttle;
        model.rearWheel.spin = c.spin;
        model.frontWheel.spin = -c.spin;
        model.ApplyControls(false, true, false, false);
        EXPECT_NEAR(model.rearWheel.spin, c.expected, 1e-6f);
        EXPECT_NEAR(model.frontWheel.spin, -c.expected, 1e-6f);
    }
}

TEST_F(BikeModelTest, LeaningMovesThePostureAtTheRiderSpeed) {
    model.tuning.riderLeanSpeed = 0.1f;
    model.ApplyControls(false, false, true, false);
    // The lean goes half of the way to its target in a step, and the posture then moves by lean
    // times rider speed: 0.5 + 0.5 * 0.1 = 0.55.
    EXPECT_EQ(model.lean.value, 0.5f);
    EXPECT_EQ(model.posture.value, 0.5f + 0.5f * 0.1f);
    model.ApplyControls(false, false, false, false);  // released: the lean decays, the posture stays ahead
    EXPECT_EQ(model.lean.value, 0.25f);
    EXPECT_GT(model.posture.value, 0.55f);
    for (int i = 0; i < 100; ++i) {
        model.ApplyControls(false, false, false, true);
    }
    // A hundred steps back at up to 0.1 each would carry the posture far below zero, so the exact
    // 0 shows that it is held at the end of its range.
    EXPECT_EQ(model.posture.value, 0.0f);
}

// The kick needs the cheat and a posture already at the end of its range on the side of the held
// key; 0.99 is not enough. The two frame points get opposite velocities, which turns the frame.
TEST_F(BikeModelTest, BalanceAidKicksTheFrameAtFullLean) {
    struct Case {
        bool cheat;
        float posture;
        bool forward;
        float sign;  // of the kick on the front frame point, along perpendicular(front - rear)
    };
    const Case cases[] = {
        {true, 1.0f, true, 1.0f},
        {true, 0.0f, false, -1.0f},
        {true, 0.99f, true, 0.0f},
        {false, 1.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cheat " << c.cheat << " posture " << c.posture);
        // The placement zeroes the velocities, so afterwards they hold nothing but the kick. It
        // also puts the posture back to 0.5, hence the posture is set after it.
        model.ResetModel(kStart);
        model.tuning.cheat = c.cheat;
        model.posture.value = c.posture;
        const Vector2 d = model.frontFramePoint.position - model.rearFramePoint.position;
        model.ApplyControls(false, false, c.forward, !c.forward);
        // Taken from the frame before the step. As placed, the frame points are about 26.57 apart,
        // so the kick is about 0.886.
        const Vector2 kick = perpendicular(d) / 30.0f;
        EXPECT_EQ(model.frontFramePoint.velocity, kick * c.sign + Vector2(0.0f, 0.0f));
        EXPECT_EQ(model.rearFramePoint.velocity, kick * -c.sign + Vector2(0.0f, 0.0f));
        EXPECT_NEAR(length(model.frontFramePoint.velocity), std::fabs(c.sign) * length(d) / 30.0f, 1e-5f);
    }
}

TEST_F(BikeModelTest, ControlsAfterACrashOnlyWorkTheThrottle) {
    model.crashed = true;
    // Cheat, full posture and the forward key together would kick the frame of a riding bike, so
    // unchanged velocities show that the crash blocks it.
    model.tuning.cheat = true;
    model.posture.value = 1.0f;
    model.ApplyControls(true, false, true, false);
    EXPECT_EQ(model.throttle.value, 0.25f);
    EXPECT_EQ(model.posture.value, 1.0f);
    EXPECT_EQ(model.frontFramePoint.velocity, Vector2(0.0f, 0.0f));
}

TEST_F(BikeModelTest, OnlyTheCrashSensitivePointsCrash) {
    struct Case {
        const char* name;
        // A pointer to member, so that one table entry can pick the point to put the pillar under
        // and also name the address expected in the crash list.
        MassPoint BikeModel::*point;
        bool crashes;
    };
    const Case cases[] = {
        {"head", &BikeModel::headPoint, true},
        {"hip", &BikeModel::hipPoint, true},
        {"front frame", &BikeModel::frontFramePoint, true},
        {"rear frame", &BikeModel::rearFramePoint, true},
        {"centre", &BikeModel::centrePoint, false},
        {"front anchor", &BikeModel::frontAnchor, false},
        {"rear anchor", &BikeModel::rearAnchor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flat ground must be back before the placement, or the last case's pillar would still
        // stand when the bike settles.
        RebuildFlat();
        model.ResetModel(kStart);
        model.crashes.clear();
        Settle();
        ASSERT_FALSE(model.crashed);
        RaisePillarAbove(model.*c.point);
        model.PhysicsStep();
        EXPECT_EQ(model.crashed, c.crashes);
        if (c.crashes) {
            // One entry and no more: the pillar must crash the intended point and no other.
            ASSERT_EQ(model.crashes.size(), 1u);
            EXPECT_EQ(model.crashes[0], &(model.*c.point));
        } else {
            EXPECT_TRUE(model.crashes.empty());
        }
    }
}

TEST_F(BikeModelTest, CrashedPointsArePushedOutAndHandsTouchFromTheCrashOn) {
    struct Case {
        bool finished;
        bool crashes;
    };
    // The hands follow the front frame point while riding and pass through the ground; after a crash earlier
    // in the same step they are the rider's own and are pushed out at once.
    const Case cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished ? "finished" : "riding");
        RebuildFlat();
        model.ResetModel(kStart);
        model.crashes.clear();
        Settle();
        // Written in every case, so that the value of the previous case cannot carry over. A
        // finished ride no longer crashes, though the ground still pushes the point out.
        model.finished = c.finished;
        RaisePillarAbove(model.frontFramePoint);
        model.PhysicsStep();
        EXPECT_EQ(model.crashed, c.crashes);
        EXPECT_EQ(model.crashes.size(), c.crashes ? 1u : 0u);  // later points no longer test for a crash
        EXPECT_FALSE(model.collider.IsInside(model.frontFramePoint));
        EXPECT_EQ(model.collider.IsInside(model.handPoint), !c.crashes);
    }
}

TEST_F(BikeModelTest, CrashedRiderComesOffUntilThePlacement) {
    Settle();
    RaisePillarAbove(model.headPoint);
    model.PhysicsStep();
    ASSERT_TRUE(model.crashed);
    // Gives the rider's points a few steps to drift away from the frame points that they were tied
    // to.
    for (int i = 0; i < 5; ++i) {
        model.PhysicsStep();
    }
    // The feet and hands no longer follow the frame.
    EXPECT_NE(model.footPoint.position, model.centrePoint.position);
    EXPECT_NE(model.handPoint.position, model.frontFramePoint.position);

    // Any value other than zero would do; it gives ResetModel something to clear.
    model.crashTimer = 50;
    model.ResetModel(kStart);
    EXPECT_FALSE(model.crashed);
    EXPECT_EQ(model.crashTimer, 0);
    EXPECT_EQ(model.footPoint.position, model.centrePoint.position);
}

}  // namespace
