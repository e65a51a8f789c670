/*
 * Checks an effect that takes over a slider's drawing to fade it in and out. Each draw of the
 * slider moves the effect on by one step, through waiting, fading in, shown, waiting again and
 * fading out. State and value are therefore read after single draws and compared with the expected
 * sequence.
 */
#include "toolkit/SliderFadeEffect.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include <utility>
#include <vector>

#include "drawkit/CGapiSurface.h"
#include "toolkit/QRV_GuiSlider.h"

namespace {

constexpr COLORREF kEmpty = 0x00FC00;

class SliderFadeEffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target.CreateSurface(0, 320, 240);
        slider.picture.CreateSurface(0, 40, 8);
        // Both rows get the same colour, so the pixel read does not depend on the slider's value.
        slider.picture.FillRect(nullptr, kEmpty, 0, nullptr);
        slider.rowHeight = 4;
        slider.bounds = RECT{10, 10, 50, 14};
        slider.SetEffect(&effect);
    }

    // Draws once and returns the state and value left behind.
    std::pair<TabPhase, int> DrawOnce() {
        slider.Draw(target, 0);
        return {effect.state, effect.value};
    }

    COLORREF Pixel() {
        COLORREF c = 0;
        target.GetPixel(10, 10, &c);
        return c;
    }

    CGapiSurface target;
    QRV_GuiSlider slider{10, 10};
    SliderFadeEffect effect;
};

TEST_F(SliderFadeEffectTest, WaitsFadesInShowsAndFadesOutFrameByFrame) {
    EXPECT_EQ(effect.owner, &slider);
    effect.SetDelay(2);
    effect.Appear();
    std::vector<std::pair<TabPhase, int>> seen;
    // With a delay of 2, two draws count the wait up to 2 and the third switches to the fade at
    // opacity 0. None of the three puts anything on the surface.
    for (int i = 0; i < 3; ++i) {
        seen.push_back(DrawOnce());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<TabPhase, int>>{
                  {TabPhase::WaitingToEnter, 1}, {TabPhase::WaitingToEnter, 2}, {TabPhase::FadingIn, 0}}));
    EXPECT_EQ(Pixel(), 0u) << "nothing is drawn while waiting";

    // Thirteen blends at opacity 0, 20, ... 240, then shown.
    for (int opacity = 0; opacity <= 240; opacity += 20) {
        ASSERT_EQ(effect.state, TabPhase::FadingIn);
        ASSERT_EQ(effect.value, opacity);
        DrawOnce();
    }
    EXPECT_EQ(effect.state, TabPhase::Shown);
    DrawOnce();
    EXPECT_EQ(Pixel(), kEmpty) << "shown: the slider's own drawing";
    // An effect left detached after this draw would never get the later draws that its fade-out
    // depends on.
    EXPECT_EQ(slider.effect, &effect) << "the effect is attached again after the slider drew itself";
    EXPECT_FALSE(effect.IsDone());

    effect.DisappearAfter(2);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        seen.push_back(DrawOnce());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<TabPhase, int>>{
                  {TabPhase::WaitingToLeave, 1}, {TabPhase::WaitingToLeave, 2}, {TabPhase::FadingOut, 255}}));
    // The opacity falls by 40 a draw, from 255 to 15 in six draws; the seventh would reach -25 and
    // is held at 0. The effect is done at 0 and not before, which is why IsDone is checked ahead
    // of each draw.
    const int fadeOut[] = {215, 175, 135, 95, 55, 15, 0};
    for (int expected : fadeOut) {
        EXPECT_FALSE(effect.IsDone());
        EXPECT_EQ(DrawOnce(), std::make_pair(TabPhase::FadingOut, expected));
    }
    EXPECT_TRUE(effect.IsDone());
}

TEST_F(SliderFadeEffectTest, IdleEffectDrawsNothingAndIsNotDone) {
    // Appear has not been called, so the effect has no phase to run and the slider stays off the
    // surface.
    DrawOnce();
    EXPECT_EQ(Pixel(), 0u);
    EXPECT_FALSE(effect.IsDone());
    effect.Disappear();
    EXPECT_EQ(effect.state, TabPhase::WaitingToLeave);
    DrawOnce();  // showTime 0: the first draw already starts the fade
    EXPECT_EQ(effect.state, TabPhase::FadingOut);
}

}  // namespace
