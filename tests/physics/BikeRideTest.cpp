// The bike model riding a track loaded from generated PNG files, as a ride does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "app/ErrorReporter.h"
#include "physics/BikeModel.h"
#include "physics/Camera.h"
#include "physics/Track.h"
#include "support/TrackFixture.h"

namespace {

constexpr int kGround = 400;
constexpr int kStart = 150;
// The height of a wheel's centre when it stands on the ground: the radius of 11 above row 400, so
// 389.
constexpr float kRestingWheelY = kGround - 11.0f;

class RecordingModel : public BikeModel {
  public:
    using BikeModel::BikeModel;
    // Keeps just the first point, as that is the one that tells what caused the crash.
    void OnCrash(MassPoint& point) override {
        if (firstCrash == nullptr) {
            firstCrash = &point;
        }
        BikeModel::OnCrash(point);
    }
    const MassPoint* firstCrash = nullptr;
};

class BikeRideTest : public testing::Test {
  protected:
    // One track for the suite: loading it is the slow part.
    static void SetUpTestSuite() {
        const TrackFiles files = fixture::WriteTrackFolder(
            "BikeRideTest.track", fixture::MakeFlatMask(3000, 460, kGround, kStart, 2900));
        // Built here and not in SetUp, so all tests of the suite share it. They ride on it but do
        // not change it.
        track = new Track;
        track->Load(files);
    }
    static void TearDownTestSuite() {
        delete track;
        fixture::RemoveTrackFolder("BikeRideTest.track");
    }

    void SetUp() override {
        // Problems while loading the track show up in the reporter. A failed assertion in SetUp
        // keeps the test body from running on a broken track.
        ASSERT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
        ASSERT_EQ(track->StartX(), kStart);
        // The default bike adjustments.
        model.tuning = BikeTuning::FromAdjustments(0.0f, 0.0f, 1.0f, 1.0f, 0.8f, 5.0f / 7.0f, false);
        // Comes after the tuning, since the placement is what hands the masses and the spring
        // stiffness to the bike.
        model.ResetModel(track->StartX());
    }

    // Checks for a crash before each step, not once per call, so a crash halfway drops the
    // controls from the next step on while the physics keeps running.
    void Ride(int steps, bool accelerate, bool brake, bool forward, bool backward) {
        for (int i = 0; i < steps; ++i) {
            if (!model.crashed) {
                model.ApplyControls(accelerate, brake, forward, backward);
            }
            model.PhysicsStep();
        }
    }
    // The slope of the frame from its rear to its front point. As y grows downwards, a larger
    // angle means that the nose is lower.
    float Pitch() const {
        return angleDegrees(model.frontFramePoint.position - model.rearFramePoint.position);
    }

    static Track* track;
    // A new model for each test. The track pointer is already set when this runs, because the
    // suite is set up before its first fixture object is built.
    RecordingModel model{*track};
};

Track* BikeRideTest::track = nullptr;

TEST_F(BikeRideTest, StandsOnBothWheelsWithNoKeyHeld) {
    for (int i = 0; i < 2000; ++i) {
        Ride(1, false, false, false, false);
        // Asserted after every step, so a failure names the step in which the bike fell.
        ASSERT_FALSE(model.crashed) << "step " << i;
    }
    EXPECT_NEAR(model.rearWheel.position.y, kRestingWheelY, 1.0f);
    EXPECT_NEAR(model.frontWheel.position.y, kRestingWheelY, 1.0f);
    EXPECT_NEAR(model.centrePoint.position.x, kStart, 5.0f);
    EXPECT_EQ(model.posture.value, 0.5f);
    EXPECT_LT(model.headPoint.position.y, model.hipPoint.position.y);  // upright
}

TEST_F(BikeRideTest, HeldThrottleDrivesForward) {
    Ride(200, true, false, false, false);
    EXPECT_FALSE(model.crashed);
    // More than 1000 pixels in 200 steps, an average of over 5 per step.
    EXPECT_GT(model.centrePoint.position.x, kStart + 1000.0f);
    EXPECT_GT(model.rearWheel.spin, 0.9f);
    EXPECT_NEAR(model.rearWheel.position.y, kRestingWheelY, 2.0f);

    // Braking brings it to a stop again.
    Ride(300, false, true, false, false);
    // Rest is judged by position: ten further steps may move the bike by no more than half a
    // pixel.
    const float x = model.centrePoint.position.x;
    Ride(10, false, true, false, false);
    EXPECT_NEAR(model.centrePoint.position.x, x, 0.5f);
    EXPECT_FALSE(model.crashed);
}

TEST_F(BikeRideTest, LeaningForwardTipsTheBikeForward) {
    // The bike is placed above the ground, so it first has to land; otherwise the drop would
    // disturb the pitch and height taken as the starting point.
    Ride(200, false, false, false, false);
    const float settledPitch = Pitch();
    const float headAhead = model.headPoint.position.x - model.centrePoint.position.x;
    float maxPitch = settledPitch;
    float highestRearWheel = model.rearWheel.position.y;
    for (int i = 0; i < 30; ++i) {
        Ride(1, false, false, true, false);
        // The extremes are kept because the tip may be over before the 30 steps end. The highest
        // wheel position is a minimum, as y grows downwards.
        maxPitch = std::max(maxPitch, Pitch());
        highestRearWheel = std::min(highestRearWheel, model.rearWheel.position.y);
    }
    EXPECT_FALSE(model.crashed);
    EXPECT_EQ(model.posture.value, 1.0f);
    EXPECT_GT(maxPitch, settledPitch + 5.0f);            // nose down
    EXPECT_LT(highestRearWheel, kRestingWheelY - 3.0f);  // the rear wheel comes off the ground
    // Measured against the centre point, so that rolling of the whole bike does not count as
    // leaning.
    EXPECT_GT(model.headPoint.position.x - model.centrePoint.position.x, headAhead + 5.0f);
}

TEST_F(BikeRideTest, AHeadFirstDropCrashes) {
    // Turn the bike upside down, the head 20 pixels above the ground, and let it fall.
    const float centreY = model.centrePoint.position.y;
    // Each y becomes axis - (y - centreY). With the centre at 370 and the head at 322, the axis is
    // 380 - 48 = 332, which sends the head to 332 + 48 = 380 and the centre to 332.
    const float axis = static_cast<float>(kGround) - 20.0f + (model.headPoint.position.y - centreY);
    // All points have to be mirrored together. A reflection keeps the distances between them, so
    // the springs stay at rest; a point left out would be pulled across the bike.
    for (MassPoint* p : std::initializer_list<MassPoint*>{
             &model.rearWheel, &model.frontWheel, &model.centrePoint, &model.frontFramePoint,
             &model.rearFramePoint, &model.frontAnchor, &model.rearAnchor, &model.headPoint, &model.hipPoint,
             &model.footPoint, &model.handPoint}) {
        p->position.y = axis - (p->position.y - centreY);
    }
    // Ends at the crash, and after 200 steps in any case, so a bike that never crashes fails the
    // assertion instead of hanging the test.
    for (int i = 0; i < 200 && !model.crashed; ++i) {
        Ride(1, false, false, false, false);
    }
    ASSERT_TRUE(model.crashed);
    EXPECT_EQ(model.firstCrash, &model.headPoint);
    // The rider comes off: the feet and hands keep away from the ground without the bike.
    Ride(300, false, false, false, false);
    EXPECT_LE(model.headPoint.position.y, static_cast<float>(kGround));
    EXPECT_LE(model.handPoint.position.y, static_cast<float>(kGround));
}

}  // namespace
