/*
 * Checks how one posture value sets the rest lengths of springs. Apply interpolates linearly
 * between a keyframe's two lengths, and Change moves the value but holds it within its range. The
 * fixture tests use the keyframes that a BikeModel brings with it, while the plain tests add their
 * own to a local spring.
 */
#include "physics/PostureKeyframes.h"

#include <gtest/gtest.h>

#include "physics/BikeModel.h"

namespace {

// The rider's keyframes as the bike places them, on the springs of a bike model.
class PostureTest : public testing::Test {
  protected:
    PostureTest() : model(track) {}

    float Length(int spring) const { return model.springs[spring].restLength; }

    // Declared before model: members are built in declaration order, and the model's constructor
    // takes the track.
    TrackColumns track;
    BikeModel model;
};

// A quarter lies midway between the table values at 0 and 0.5, so each length is their mean: for
// spring 11, (44.38468 + 41.04875) / 2 = 42.71672.
TEST_F(PostureTest, LengthsAtAQuarter) {
    model.posture.value = 0.25f;
    model.posture.Apply();
    EXPECT_NEAR(Length(11), 42.71672f, 5e-6f);
    EXPECT_NEAR(Length(12), 35.46997f, 5e-6f);
    EXPECT_NEAR(Length(16), 42.35794f, 5e-6f);
    EXPECT_NEAR(Length(13), 50.40426f, 5e-6f);
    EXPECT_NEAR(Length(14), 18.86539f, 5e-6f);
}

TEST_F(PostureTest, EndsGiveTheTableLengthsExactly) {
    struct Case {
        float value;
        float s11, s12, s16, s13, s14;
    };
    const Case cases[] = {
        {0.0f, 44.38468f, 28.30194f, 36.67424f, 58.03447f, 10.81665f},
        {1.0f, 22.13594f, 65.0f, 54.3783f, 27.51363f, 43.01163f},
        // Upright: the head springs keep their placement lengths; the hip springs settle a little.
        {0.5f, 41.04875f, 42.63801f, 48.04165f, 42.77405f, 26.91414f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        model.posture.value = c.value;
        model.posture.Apply();
        EXPECT_EQ(Length(11), c.s11);
        EXPECT_EQ(Length(12), c.s12);
        EXPECT_EQ(Length(16), c.s16);
        if (c.value == 0.5f) {
            EXPECT_NEAR(Length(13), c.s13, 5e-6f);
            EXPECT_NEAR(Length(14), c.s14, 5e-6f);
        } else {
            EXPECT_EQ(Length(13), c.s13);
            EXPECT_EQ(Length(14), c.s14);
        }
    }
}

TEST(PostureKeyframesTest, ChangeHoldsTheRange) {
    struct Case {
        float value;
        float delta;
        float expected;
    };
    // With the default range of 0 to 1, 0.9 + 0.3 is held to 1 and 0.1 - 0.3 to 0.
    const Case cases[] = {{0.9f, 0.3f, 1.0f}, {0.1f, -0.3f, 0.0f}, {0.5f, 0.25f, 0.75f}};
    for (const Case& c : cases) {
        PostureKeyframes posture(c.value);
        posture.Change(c.delta);
        EXPECT_EQ(posture.value, c.expected) << c.value << " + " << c.delta;
    }
}

TEST(PostureKeyframesTest, ValueOutsideEveryIntervalLeavesTheSprings) {
    Spring spring(7.0f, 0.5f, 0.3f);
    PostureKeyframes posture(0.5f);
    // The wider range lets the value leave the keyframe's interval: 0.5 + 1 = 1.5 matches nothing,
    // so the length stays 7. Back at 0.25 it is 10 + 0.25 * 10 = 12.5.
    posture.SetRange(-2.0f, 2.0f);
    posture.Add(spring, 0.0f, 1.0f, 10.0f, 20.0f);
    posture.Change(1.0f);
    posture.Apply();
    EXPECT_EQ(spring.restLength, 7.0f);
    posture.Change(-1.25f);
    posture.Apply();
    EXPECT_EQ(spring.restLength, 12.5f);
}

TEST(PostureKeyframesTest, AddBeyondTheTableIsDropped) {
    Spring spring;
    PostureKeyframes posture;
    for (int i = 0; i < 12; ++i) {
        posture.Add(spring, 0.0f, 1.0f, static_cast<float>(i), 0.0f);
    }
    EXPECT_EQ(posture.count, PostureKeyframes::kMaxKeyframes);
}

}  // namespace
