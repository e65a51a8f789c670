/*
 * Checks the moving parts of the menus frame by frame: tab buttons that slide in, fade their label
 * in and later leave the same way backwards, and headers that slide in from the left. Nothing here
 * depends on a clock; one Draw call is one frame and moves the animation on. The tests draw on
 * small coloured surfaces, then compare positions, phases and pixels with sequences worked out
 * beforehand.
 */
#include "menus/MenuTabButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "menus/SlidingHeader.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

namespace {

// Both colours survive the 16-bit surface unchanged, so pixels can be compared with them directly.
constexpr COLORREF kLabel = 0x00FC00;
constexpr COLORREF kTab = 0x0000F8;

// A 40 x 10 label (two frames) and a 40 x 10 tab picture.
struct TabFixture {
    TabFixture(int x, int y, int accelX, int accelY) : button(x, y, 2, accelX, accelY) {
        target.CreateSurface(0, 320, 240);
        button.picture.CreateSurface(0, 40, 20);
        button.picture.FillRect(nullptr, kLabel, 0, nullptr);
        button.SetPosition(x, y);
        strip.Surface().CreateSurface(0, 40, 10);
        strip.Surface().FillRect(nullptr, kTab, 0, nullptr);
        button.tabPicture = SpriteFrame(&strip, RECT{0, 0, 40, 10});
    }
    void Draw() {
        target.FillRect(nullptr, 0, 0, nullptr);
        button.Draw(target, 0);
    }
    COLORREF Pixel(int x, int y) {
        COLORREF c = 0;
        target.GetPixel(x, y, &c);
        return c;
    }

    CGapiSurface target;
    // The button's tab picture is built from the address of strip. Declared before button, strip
    // is destroyed after it.
    Sprite strip;
    MenuTabButton button;
};

struct SlideCase {
    const char* name;
    int x, y, accelX, accelY;
    std::vector<int> positions;  // of the moving axis, one per frame of the slide
};

class TabSlideIn : public ::testing::TestWithParam<SlideCase> {};

// The slide in is a slide out run backwards: its last step is one acceleration long, the one
// before two, and so on. The start is the rest position plus as many of these steps as it takes to
// reach the edge. From 242 with 4, five steps give 302, still on the screen, and six give 242 + 84
// = 326.
TEST_P(TabSlideIn, StartsJustBeyondTheEdgeAndComesToRestExactlyOnItsPosition) {
    const SlideCase& c = GetParam();
    TabFixture f(c.x, c.y, c.accelX, c.accelY);
    f.button.SetEnterDelay(2);
    f.button.BeginEntrance();
    f.Draw();
    f.Draw();
    EXPECT_EQ(f.button.phase, TabPhase::WaitingToEnter) << "waits out its enter delay";
    f.Draw();
    ASSERT_EQ(f.button.phase, TabPhase::SlidingIn);

    std::vector<int> positions;
    while (f.button.phase == TabPhase::SlidingIn) {
        const int slide = c.accelX != 0 ? f.button.slideX : f.button.slideY;
        // The position is noted before Draw, because Draw paints the tab there and only then moves
        // it.
        positions.push_back(slide);
        f.Draw();
        // While the tab is still beyond the edge, the last column or row of the screen is read
        // instead and must be empty.
        EXPECT_EQ(
            f.Pixel(c.accelX != 0 ? std::min(slide, 319) : c.x, c.accelX != 0 ? c.y : std::min(slide, 239)),
            slide < (c.accelX != 0 ? 320 : 240) ? kTab : 0)
            << "the tab is drawn where it is";
        // Ends the test if the slide never comes to rest, instead of looping for ever.
        ASSERT_LT(positions.size(), 30u);
    }
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(f.button.slideX, c.x);
    EXPECT_EQ(f.button.slideY, c.y);
    EXPECT_EQ(f.button.phase, TabPhase::FadingIn);
    EXPECT_EQ(f.button.stepX, c.accelX) << "the acceleration is back for the way out";
    EXPECT_EQ(f.button.stepY, c.accelY);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TabSlideIn,
    ::testing::Values(SlideCase{"right_edge_accel_4", 242, 205, 4, 0, {326, 302, 282, 266, 254, 246}},
                      SlideCase{"right_edge_accel_10", 185, 124, 10, 0, {335, 285, 245, 215, 195}},
                      SlideCase{"bottom_edge_accel_5", 64, 144, 0, 5, {249, 219, 194, 174, 159, 149}},
                      SlideCase{"beyond_the_edge_does_not_slide", 320, 100, 4, 0, {320}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuTabButtonTest, LabelFadesInOverThirteenFramesAndOutInStepsOfForty) {
    TabFixture f(242, 205, 4, 0);
    f.button.phase = TabPhase::FadingIn;
    f.button.slideX = 242;
    f.button.slideY = 205;
    // The test skips the slide in, so it sets the position and step that the slide would have left
    // behind.
    f.button.stepX = 4;
    // Opacities 0 to 240 in steps of 20 make thirteen frames; the next value, 260, would pass full
    // opacity.
    for (int opacity = 0; opacity <= 240; opacity += 20) {
        ASSERT_EQ(f.button.phase, TabPhase::FadingIn);
        ASSERT_EQ(f.button.counter, opacity);
        f.Draw();
    }
    EXPECT_EQ(f.button.phase, TabPhase::Shown);
    f.Draw();
    EXPECT_EQ(f.Pixel(250, 208), kLabel);

    f.button.DisappearAfter(1);
    f.Draw();
    f.Draw();
    ASSERT_EQ(f.button.phase, TabPhase::FadingOut);
    std::vector<int> fade;
    while (f.button.phase == TabPhase::FadingOut) {
        fade.push_back(f.button.counter);
        f.Draw();
    }
    // The next step would be 15 - 40, below zero, so the fade ends after seven frames.
    EXPECT_EQ(fade, (std::vector<int>{255, 215, 175, 135, 95, 55, 15}));
    EXPECT_EQ(f.button.phase, TabPhase::SlidingOut);
    EXPECT_EQ(f.button.counter, 40) << "the label's width marks the slide as running";
    EXPECT_FALSE(f.button.IsExitDone());

    std::vector<int> out;
    while (!f.button.IsExitDone()) {
        out.push_back(f.button.slideX);
        f.Draw();
        ASSERT_LT(out.size(), 30u);
    }
    // From standstill, faster every frame, until beyond the right edge.
    EXPECT_EQ(out, (std::vector<int>{242, 246, 254, 266, 282, 302}));
    EXPECT_GT(f.button.slideX, 320);
}

TEST(MenuTabButtonTest, HiddenDrawsNothingButTakesClicksInAnyPhase) {
    TabFixture f(100, 100, 4, 0);
    int clicks = 0;
    struct Counter : EventListener {
        // A local struct cannot use the function's own variables, so it reaches clicks through a
        // pointer.
        int* count;
        void OnClick() { ++*count; }
    } counter;
    counter.count = &clicks;
    f.button.clicked.Bind(&counter, &Counter::OnClick);

    f.button.Hide();
    f.Draw();
    EXPECT_EQ(f.Pixel(110, 105), 0u);
    f.button.StylusDown(110, 105);
    f.button.StylusUp(110, 105);
    EXPECT_EQ(clicks, 1);
}

struct HeaderCase {
    int width;
    int start;
};

class HeaderSlideIn : public ::testing::TestWithParam<HeaderCase> {};

// The header starts at the first sum 1 + 2 + 3 and so on that covers its width. For 320 that is
// 325, the sum up to 25, as the sum up to 24 is only 300; for 100 it is 105, the sum up to 14.
TEST_P(HeaderSlideIn, StartsHiddenLeftOfTheScreenAndComesToRestAtZero) {
    SlidingHeader header(90);
    header.image.Surface().CreateSurface(0, static_cast<DWORD>(GetParam().width), 20);
    header.BeginSlideIn();
    EXPECT_EQ(header.x, GetParam().start);
    EXPECT_LE(header.x + GetParam().width, 0) << "entirely hidden";
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    // Larger than any real step, so the first frame passes the comparison.
    int previousStep = 1 << 20;
    int frames = 0;
    while (header.phase == 1) {
        const int before = header.x;
        header.Draw(target, 0);
        const int step = header.x - before;
        EXPECT_GT(step, 0);
        EXPECT_LT(step, previousStep) << "slows every frame";
        previousStep = step;
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(header.x, 0);
    EXPECT_EQ(header.phase, 2);
    header.Draw(target, 0);
    EXPECT_EQ(header.x, 0) << "rests";

    header.BeginSlideOut();
    std::vector<int> out;
    for (int i = 0; i < 4; ++i) {
        header.Draw(target, 0);
        out.push_back(header.x);
    }
    // The way out begins with steps of 1, 2, 3 and 4 pixels.
    EXPECT_EQ(out, (std::vector<int>{-1, -3, -6, -10}));
}

INSTANTIATE_TEST_SUITE_P(Widths, HeaderSlideIn,
                         ::testing::Values(HeaderCase{320, -325}, HeaderCase{100, -105}));

}  // namespace
