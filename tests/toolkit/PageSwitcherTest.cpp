/*
 * Drives a page switcher holding three plain-coloured pages through complete hand-overs, one Draw
 * at a time, and checks which page is visible, enabled and on the surface. A hand-over begins with
 * GoTo, passes through kPreviousLeaving while the old page's button exits, then through
 * kCurrentFadingIn, and ends in kSettled. The state moves on as frames are drawn, so the tests
 * count frames, and loops that wait for kSettled carry a limit. ShowNow is the short way: it
 * settles at once, yet the page still fades in.
 */
#include "toolkit/PageSwitcher.h"

#include <gtest/gtest.h>

#include "MenuPageFixtures.h"
#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

using menutest::Blended;
using menutest::ColourPage;
using menutest::PixelAt;

constexpr COLORREF kRed = 0x0000F8;
constexpr COLORREF kBlue = 0xF80000;
constexpr COLORREF kGrey = 0x808080;
constexpr int kExitFrames = 3;  // every page's button takes three frames to leave
// The fade blends at opacities 0, 20, ... 240, which makes 240 / 20 + 1 = 13 draws.
constexpr int kFadeFrames = 13;

// Three pages; the first is shown and has faded in.
class PageSwitcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target.CreateSurface(0, 320, 240);
        switcher.AddPage(&a);
        switcher.AddPage(&b);
        switcher.AddPage(&c);
        // The first page fades in too, so these draws bring it to its end; tests then start from
        // an idle page whose entrances counter already stands at 1.
        for (int i = 0; i < kFadeFrames; ++i) {
            Frame();
        }
    }

    void Frame() { switcher.Draw(target, 0); }
    // The point lies well away from the tap position at (15, 15), so the background colour is read
    // and not the button.
    COLORREF Shown() { return PixelAt(target, 200, 200); }
    // A tap on the button of every page (they all sit at the same place).
    void Tap() {
        switcher.StylusDown(15, 15);
        switcher.StylusUp(15, 15);
    }

    CGapiSurface target;
    PageSwitcher switcher;
    ColourPage a{kRed, kExitFrames};
    ColourPage b{kBlue, kExitFrames};
    ColourPage c{kGrey, kExitFrames};
};

TEST_F(PageSwitcherTest, FirstPageAddedIsShownAndTheOthersStartHidden) {
    EXPECT_EQ(switcher.Current(), &a);
    EXPECT_EQ(switcher.State(), PageSwitcher::kSettled);
    EXPECT_TRUE(a.enabled && a.visible);
    EXPECT_FALSE(b.enabled || b.visible || c.enabled || c.visible);
    EXPECT_EQ(a.switcher, &switcher);
    EXPECT_EQ(c.switcher, &switcher);
    EXPECT_EQ(a.button.entrances, 1) << "the first page faded in on its first frames";
}

TEST_F(PageSwitcherTest, HandOverFrameByFrame) {
    a.GoTo(&b);
    EXPECT_FALSE(a.enabled) << "the old page is disabled at once";
    EXPECT_EQ(a.button.exits, 1);
    EXPECT_EQ(switcher.Previous(), &a);
    EXPECT_EQ(switcher.Current(), &b);

    // The old page's exit runs to its end, drawn alone.
    for (int frame = 0; frame < kExitFrames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(switcher.State(), PageSwitcher::kPreviousLeaving);
        EXPECT_FALSE(b.visible);
        Frame();
        EXPECT_EQ(Shown(), PixelAt(a.background, 0, 0));
    }
    EXPECT_EQ(switcher.State(), PageSwitcher::kCurrentFadingIn);
    EXPECT_TRUE(b.visible);
    EXPECT_FALSE(b.enabled);

    // The new page fades in over the old one's last picture.
    for (int opacity = 0; opacity <= 240; opacity += 20) {
        SCOPED_TRACE(opacity);
        ASSERT_EQ(switcher.State(), PageSwitcher::kCurrentFadingIn);
        Frame();
        // Each blend starts from the old page's colour, not from the result of the frame before;
        // blends piled on each other would give other colours.
        EXPECT_EQ(Shown(), Blended(PixelAt(a.background, 0, 0), kBlue, opacity));
    }
    EXPECT_EQ(switcher.State(), PageSwitcher::kSettled);
    EXPECT_FALSE(a.visible);
    EXPECT_TRUE(b.enabled);
    EXPECT_EQ(b.button.entrances, 1);
    Frame();
    EXPECT_EQ(Shown(), PixelAt(b.background, 0, 0));
}

TEST_F(PageSwitcherTest, TapsReachNoPageDuringAHandOver) {
    Tap();
    EXPECT_EQ(a.button.clicks, 1) << "the shown page takes taps";
    a.GoTo(&b);
    int frames = 0;
    // Tapping before every draw covers both the exit and the fade. The limit of 30 turns a
    // hand-over that never settles into a failure; the expected count is 3 + 13 = 16.
    while (switcher.State() != PageSwitcher::kSettled) {
        Tap();
        Frame();
        ASSERT_LT(++frames, 30);
    }
    EXPECT_EQ(frames, kExitFrames + kFadeFrames);
    EXPECT_EQ(a.button.clicks, 1);
    EXPECT_EQ(b.button.clicks, 0);
    Tap();
    EXPECT_EQ(b.button.clicks, 1) << "the new page reacts once its fade is over";
}

TEST_F(PageSwitcherTest, GoToDuringAHandOverLeavesThePageThatWasComing) {
    a.GoTo(&b);
    Frame();
    // One of a's exit frames has passed and b was never visible, yet b now becomes the page that
    // leaves. Its exit starts from the beginning, so three full frames follow.
    switcher.GoTo(&c);
    EXPECT_EQ(switcher.Previous(), &b);
    EXPECT_EQ(switcher.Current(), &c);
    EXPECT_EQ(b.button.exits, 1);
    EXPECT_EQ(switcher.State(), PageSwitcher::kPreviousLeaving);
    for (int frame = 0; frame < kExitFrames; ++frame) {
        EXPECT_FALSE(c.visible) << "the new page waits for the one now leaving";
        Frame();
    }
    EXPECT_EQ(switcher.State(), PageSwitcher::kCurrentFadingIn);
    EXPECT_TRUE(c.visible);
}

TEST_F(PageSwitcherTest, ShowNowSkipsTheHandOverButStillFadesIn) {
    switcher.ShowNow(&c);
    EXPECT_EQ(switcher.Current(), &c);
    EXPECT_EQ(switcher.Previous(), nullptr);
    EXPECT_EQ(switcher.State(), PageSwitcher::kSettled);
    EXPECT_FALSE(a.visible || a.enabled);
    EXPECT_TRUE(c.visible && c.enabled);
    EXPECT_TRUE(c.IsFadingIn());
    // Painting the surface black first makes any drawing of the old page show up: at opacity 0 the
    // blend must give back black.
    target.FillRect(nullptr, 0, 0, nullptr);
    Frame();
    EXPECT_EQ(Shown(), Blended(0, kGrey, 0)) << "the old page is not drawn under it";

    for (int i = 0; i < kFadeFrames; ++i) {
        Frame();
    }
    EXPECT_FALSE(c.IsFadingIn());
    // Asking for the current page must neither be ignored nor hide the page as if it were the one
    // being left.
    switcher.ShowNow(&c);
    EXPECT_TRUE(c.IsFadingIn()) << "showing the current page again fades it in anew";
    EXPECT_TRUE(c.visible && c.enabled);
}

TEST_F(PageSwitcherTest, PageShownNowAndLeftDuringItsFadeStillHandsOver) {
    switcher.ShowNow(&b);
    Frame();
    Tap();
    EXPECT_EQ(b.button.clicks, 1) << "a page shown at once takes taps while it fades in";
    // Only one fade frame has been drawn, and entrances start when a fade ends, so b's counter
    // must stay at 0. The exit has to finish even though the button never made its entrance.
    b.GoTo(&c);
    int frames = 0;
    while (switcher.State() != PageSwitcher::kSettled) {
        Frame();
        ASSERT_LT(++frames, 40) << "the hand-over waits for ever";
    }
    EXPECT_EQ(switcher.Current(), &c);
    EXPECT_EQ(b.button.entrances, 0) << "the page left during its fade does not start its entrances";
    EXPECT_FALSE(b.visible);
}

TEST_F(PageSwitcherTest, GoBackReturnsToThePageLeftLast) {
    PageSwitcher empty;
    empty.GoBack();
    EXPECT_EQ(empty.Current(), nullptr) << "nothing to go back to";

    a.GoTo(&b);
    for (int i = 0; i < kExitFrames + kFadeFrames; ++i) {
        Frame();
    }
    // The full hand-over above leaves a as the previous page. Going back exchanges the two and
    // disables b at once, as any GoTo does with the page it leaves.
    switcher.GoBack();
    EXPECT_EQ(switcher.Current(), &a);
    EXPECT_EQ(switcher.Previous(), &b);
    EXPECT_FALSE(b.enabled);
}

TEST_F(PageSwitcherTest, GoingToTheShownPageLeavesAndShowsItAgain) {
    // Previous and current are the same page here, so hiding the previous one at the end of the
    // fade would hide the shown page as well.
    a.GoTo(&a);
    for (int i = 0; i < kExitFrames + kFadeFrames; ++i) {
        Frame();
    }
    EXPECT_EQ(switcher.State(), PageSwitcher::kSettled);
    EXPECT_TRUE(a.visible && a.enabled) << "the page is not hidden under itself";
    // One entrance comes from SetUp and one from this hand-over.
    EXPECT_EQ(a.button.entrances, 2);
}

}  // namespace
