/*
 * Checks the size, tapping and drawing of a button whose picture is a strip painted in code.
 * StylusDown sets the pressed state or clears it, and StylusUp inside the bounds raises the
 * clicked event, which the fixture counts. The state also picks the frame to draw: 0 normal, 1
 * pressed, 2 disabled.
 */
#include "toolkit/QRV_GuiButton.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

#include "core/EventListener.h"
#include "drawkit/CGapiSurface.h"

namespace {

struct ClickCounter : EventListener {
    void OnClick() { ++clicks; }
    int clicks = 0;
};

// Red, green and blue with just the bits a 5-6-5 pixel can hold (F8 for five bits, FC for six), so
// GetPixel gives them back unchanged.
constexpr COLORREF kFrameColours[3] = {0x0000F8, 0x00FC00, 0xF80000};

// A 30 x 30 strip of three 10-pixel frames in three colours, the button at (100, 50).
class ButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        button.picture.CreateSurface(0, 30, 30);
        for (LONG i = 0; i < 3; ++i) {
            RECT frame{0, i * 10, 30, i * 10 + 10};
            button.picture.FillRect(&frame, kFrameColours[i], 0, nullptr);
        }
        // The picture has to exist by now, because the bounds are worked out from it: right is 100
        // + 30 = 130 and bottom is 50 + 30 / 3 = 60.
        button.SetPosition(100, 50);
        button.clicked.Bind(&counter, &ClickCounter::OnClick);
    }

    QRV_GuiButton button{0, 0, 3};
    ClickCounter counter;
};

TEST_F(ButtonTest, SizeFollowsThePictureAndTheFrameCount) {
    EXPECT_EQ(button.frameHeight, 10u);
    EXPECT_EQ(button.bounds.left, 100);
    EXPECT_EQ(button.bounds.top, 50);
    EXPECT_EQ(button.bounds.right, 130);
    EXPECT_EQ(button.bounds.bottom, 60);
}

TEST_F(ButtonTest, TapsCountAsInsideOnAllFourEdges) {
    struct Case {
        int x, y;
        bool inside;
    };
    // The right and bottom edges count as inside, so (130, 60) is a hit although the last pixel
    // drawn is at (129, 59).
    const Case cases[] = {
        {100, 50, true}, {130, 60, true},  {115, 55, true},  {130, 50, true},  {100, 60, true},
        {99, 55, false}, {131, 55, false}, {115, 49, false}, {115, 61, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        const int before = counter.clicks;
        button.StylusDown(c.x, c.y);
        EXPECT_EQ(button.state, c.inside ? 1 : 0);
        button.StylusUp(c.x, c.y);
        EXPECT_EQ(button.state, 0);
        EXPECT_EQ(counter.clicks - before, c.inside ? 1 : 0);
    }
}

TEST_F(ButtonTest, PressingAndLeavingFiresNothing) {
    button.StylusDown(110, 55);
    EXPECT_EQ(button.state, 1);
    button.StylusDown(200, 55);  // dragged off
    EXPECT_EQ(button.state, 0);
    button.StylusUp(200, 55);
    EXPECT_EQ(counter.clicks, 0);

    // No move is reported between press and lift, so the button is still pressed when StylusUp
    // comes; the lifting point alone must rule out the click.
    button.StylusDown(110, 55);
    button.StylusUp(140, 55);
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_EQ(button.state, 0);
}

TEST_F(ButtonTest, DrawsTheFrameOfItsState) {
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    const struct {
        const char* what;
        int frame;
    } steps[] = {{"normal", 0}, {"pressed", 1}, {"disabled", 2}};
    // The steps build on each other: the press is never lifted, and disabling must then win over
    // the pressed state.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.frame == 1) {
            button.StylusDown(110, 55);
        } else if (step.frame == 2) {
            button.SetEnabled(false);
        }
        button.Draw(target, 0);
        COLORREF top = 0, bottom = 0, outside = 0;
        target.GetPixel(100, 50, &top);
        target.GetPixel(129, 59, &bottom);
        target.GetPixel(100, 60, &outside);
        EXPECT_EQ(top, kFrameColours[step.frame]);
        EXPECT_EQ(bottom, kFrameColours[step.frame]);
        EXPECT_EQ(outside, 0u) << "one frame only";
    }
    button.SetEnabled(true);
    EXPECT_EQ(button.state, 0);
}

TEST(ButtonWithoutPictureTest, HasNoSizeAndDrawsNothing) {
    QRV_GuiButton button(10, 20, 2);
    button.SetPosition(10, 20);
    EXPECT_EQ(button.bounds.right, 10);
    EXPECT_EQ(button.bounds.bottom, 20);
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    button.Draw(target, 0);
    // Starting from 1 shows that the 0 checked below was really read from the surface.
    COLORREF c = 1;
    target.GetPixel(10, 20, &c);
    EXPECT_EQ(c, 0u);
}

}  // namespace
