/*
 * Checks a switch that changes over when the stylus lifts inside its bounds and then fires
 * switchedOn or switchedOff. Frames 0 and 2 show off and on at rest; frames 1 and 3 show the same
 * states pressed.
 */
#include "toolkit/QRV_GuiSwitch.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include <string>

#include "core/EventListener.h"

namespace {

struct SwitchLog : EventListener {
    void OnOn() { text += "on "; }
    void OnOff() { text += "off "; }
    std::string text;
};

// A 20-pixel wide switch of four 5-pixel frames at (40, 100): bounds (40, 100) - (60, 105).
class SwitchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sw.picture.CreateSurface(0, 20, 20);
        sw.frameHeight = 5;
        sw.bounds = RECT{40, 100, 60, 105};
        sw.switchedOn.Bind(&log, &SwitchLog::OnOn);
        sw.switchedOff.Bind(&log, &SwitchLog::OnOff);
    }

    QRV_GuiSwitch sw{40, 100};
    SwitchLog log;
};

TEST_F(SwitchTest, TappedTwiceFiresOnThenOff) {
    // The taps use opposite corners, (60, 105) and (40, 100), since both edges of the bounds count
    // as inside.
    sw.StylusDown(60, 105);
    EXPECT_EQ(sw.frame, 1);
    sw.StylusUp(60, 105);
    EXPECT_TRUE(sw.on);
    EXPECT_EQ(sw.frame, 2);
    sw.StylusDown(40, 100);
    EXPECT_EQ(sw.frame, 3);
    sw.StylusUp(40, 100);
    EXPECT_FALSE(sw.on);
    EXPECT_EQ(sw.frame, 0);
    EXPECT_EQ(log.text, "on off ");
}

TEST_F(SwitchTest, PressedFrameFollowsTheStylusAndLiftingOutsideChangesNothing) {
    sw.SetOn(true);
    EXPECT_EQ(sw.frame, 2);
    sw.StylusDown(50, 102);
    EXPECT_EQ(sw.frame, 3);
    // One pixel past the right edge the switch goes back to the resting frame of its state, 2, so
    // the lift that follows finds nothing pressed.
    sw.StylusDown(61, 102);
    EXPECT_EQ(sw.frame, 2);
    sw.StylusUp(61, 102);
    EXPECT_TRUE(sw.on);
    EXPECT_EQ(log.text, "");
}

TEST_F(SwitchTest, SetOnShowsTheStateWithoutFiring) {
    sw.SetOn(true);
    EXPECT_EQ(sw.frame, 2);
    sw.SetOn(false);
    EXPECT_EQ(sw.frame, 0);
    EXPECT_EQ(log.text, "");
}

}  // namespace
