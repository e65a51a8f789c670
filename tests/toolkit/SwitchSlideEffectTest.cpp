/*
 * Draws a switch onto an off-screen surface, one draw at a time, and checks how its slide effect
 * brings a tab in and takes it away. The fixture ties a one-colour switch picture, a one-colour
 * tab and the effect together, and a draw is the unit of time, so the cases count draws. One case
 * runs the entrance from Appear to rest; the other sets the resting state by hand and runs the
 * exit. Positions are recorded before a draw, because a draw paints first and moves afterwards.
 */
#include "toolkit/SwitchSlideEffect.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

#include <vector>

#include "drawkit/CGapiSurface.h"
#include "toolkit/QRV_GuiSwitch.h"
#include "toolkit/Sprite.h"

namespace {

// Pixels read back are compared for equality, so the colours use just the bits a 5-6-5 pixel
// keeps: the top five of red, the top six of green.
constexpr COLORREF kTab = 0x0000F8;
constexpr COLORREF kSwitch = 0x00FC00;

// A 20 x 10 switch at (100, 150) whose tab rises from the bottom edge (accelerations 0 and 5).
class SwitchSlideEffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target.CreateSurface(0, 320, 240);
        sw.picture.CreateSurface(0, 20, 40);
        sw.picture.FillRect(nullptr, kSwitch, 0, nullptr);
        sw.frameHeight = 10;
        sw.bounds = RECT{100, 150, 120, 160};
        tabSprite.Surface().CreateSurface(0, 20, 10);
        tabSprite.Surface().FillRect(nullptr, kTab, 0, nullptr);
        effect.SetTab(SpriteFrame(&tabSprite, RECT{0, 0, 20, 10}));
        sw.SetEffect(&effect);
    }

    void DrawOnce() {
        // Clearing to black first means that a pixel read afterwards comes from this draw alone.
        target.FillRect(nullptr, 0, 0, nullptr);
        sw.Draw(target, 0);
    }

    COLORREF Pixel(int x, int y) {
        COLORREF c = 0;
        target.GetPixel(x, y, &c);
        return c;
    }

    CGapiSurface target;
    QRV_GuiSwitch sw{100, 150};
    Sprite tabSprite;
    SwitchSlideEffect effect{0, 5};
};

TEST_F(SwitchSlideEffectTest, TabRisesFromTheBottomAndComesToRestUnderTheSwitch) {
    effect.SetEnterDelay(1);
    effect.Appear();
    DrawOnce();
    EXPECT_EQ(effect.phase, TabPhase::WaitingToEnter) << "waits for its enter delay";
    DrawOnce();
    ASSERT_EQ(effect.phase, TabPhase::SlidingIn);
    // The slide run backwards from y 150: 155, 165, 180, 200, 225, 255 (past the edge), speed 30.
    EXPECT_EQ(effect.slideX, 100);
    EXPECT_EQ(effect.slideY, 255);
    EXPECT_EQ(effect.speedY, -30);

    std::vector<int> drawnAt;
    while (effect.phase == TabPhase::SlidingIn) {
        drawnAt.push_back(effect.slideY);
        DrawOnce();
        // Bounds the loop, so an effect that stays in its phase fails here instead of hanging.
        ASSERT_LT(drawnAt.size(), 20u);
    }
    EXPECT_EQ(drawnAt, (std::vector<int>{255, 225, 200, 180, 165, 155}));
    EXPECT_EQ(effect.slideY, 150);
    EXPECT_EQ(effect.phase, TabPhase::FadingIn);
    EXPECT_EQ(effect.counter, 0);
    EXPECT_EQ(effect.stepY, 5) << "the acceleration is restored for the way out";

    // Thirteen blends at 0, 20, ... 240 over the tab, then the switch's own picture.
    for (int opacity = 0; opacity <= 240; opacity += 20) {
        // The counter is the opacity of the coming blend. After 240 the next step would be 260,
        // past 255, and the phase ends.
        ASSERT_EQ(effect.phase, TabPhase::FadingIn);
        ASSERT_EQ(effect.counter, opacity);
        DrawOnce();
    }
    EXPECT_EQ(effect.phase, TabPhase::Shown);
    DrawOnce();
    EXPECT_EQ(Pixel(100, 150), kSwitch);
    EXPECT_FALSE(effect.IsDone());
}

TEST_F(SwitchSlideEffectTest, LeavesAfterItsDelayFadesOutAndSlidesAway) {
    effect.phase = TabPhase::Shown;
    effect.slideX = 100;
    effect.slideY = 150;
    effect.stepY = 5;
    effect.DisappearAfter(2);
    for (int i = 0; i < 3; ++i) {
        DrawOnce();
    }
    EXPECT_EQ(effect.phase, TabPhase::FadingOut);
    EXPECT_EQ(effect.counter, 255);
    // The fade loses 40 a draw from 255. After 15 the next value would be negative, so that draw
    // starts the slide.
    const int fade[] = {215, 175, 135, 95, 55, 15};
    for (int expected : fade) {
        DrawOnce();
        ASSERT_EQ(effect.counter, expected);
    }
    DrawOnce();
    EXPECT_EQ(effect.phase, TabPhase::SlidingOut);
    EXPECT_EQ(effect.counter, 20) << "the switch's width marks the slide as running";
    EXPECT_FALSE(effect.IsDone());

    std::vector<int> drawnAt;
    while (!effect.IsDone()) {
        drawnAt.push_back(effect.slideY);
        DrawOnce();
        ASSERT_LT(drawnAt.size(), 20u);
    }
    EXPECT_EQ(drawnAt, (std::vector<int>{150, 155, 165, 180, 200, 225}));
    EXPECT_EQ(Pixel(100, 225), kTab) << "the last draw shows the tab where it was";
    EXPECT_GT(effect.slideY, 240);
}

}  // namespace
