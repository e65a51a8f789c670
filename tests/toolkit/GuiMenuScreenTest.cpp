/*
 * Runs a menu page through its life: fading in, drawing solid, leaving and unloading. Pages are
 * drawn onto a 320 x 240 surface and single pixels are compared with a blend made by the same
 * drawing kit. Opacity advances with the draws, so the number of Draw calls stands in for time.
 */
#include "toolkit/GuiMenuScreen.h"

#include <gtest/gtest.h>

#include "MenuPageFixtures.h"
#include "app/ErrorReporter.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

using menutest::Blended;
using menutest::ColourPage;
using menutest::PixelAt;

constexpr COLORREF kUnder = 0x0000F8;  // red: what the display showed before
constexpr COLORREF kPage = 0xF80000;   // blue background

// Counts its appearances and disappearances and answers done as told.
class CountingEffect : public GuiEffect {
  public:
    void Appear() override { ++appears; }
    void Disappear() override { ++disappears; }
    bool IsDone() override { return done; }
    int appears = 0;
    int disappears = 0;
    bool done = false;
};

// The opacities run 0, 20, ... 240, which makes 13 draws. Each draw blends at the current value
// and then raises it; the draw at 240 also ends the fade and begins the entrances.
TEST(GuiMenuScreenTest, FadesInAtThirteenOpacitiesThenDrawsSolidAndStartsTheEntrances) {
    ColourPage page(kPage, 0);
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    ASSERT_TRUE(page.IsFadingIn()) << "a page starts transparent";
    for (int opacity = 0; opacity <= 240; opacity += 20) {
        SCOPED_TRACE(opacity);
        // Painted afresh for each frame, otherwise the page would blend over its own earlier
        // frames.
        target.FillRect(nullptr, kUnder, 0, nullptr);
        ASSERT_EQ(page.opacity, opacity);
        EXPECT_EQ(page.button.entrances, 0);
        page.Draw(target, 0);
        // The point (200, 200) lies far from the button at (10, 10), so only the background
        // counts.
        EXPECT_EQ(PixelAt(target, 200, 200), Blended(kUnder, kPage, opacity));
    }
    EXPECT_FALSE(page.IsFadingIn());
    EXPECT_EQ(page.button.entrances, 1) << "the entrances begin on the frame the fade ends";

    target.FillRect(nullptr, kUnder, 0, nullptr);
    page.Draw(target, 0);
    EXPECT_EQ(PixelAt(target, 200, 200), PixelAt(page.background, 200, 200));
    EXPECT_EQ(PixelAt(target, 15, 15), PixelAt(page.button.picture, 0, 0)) << "widgets over the background";
    EXPECT_EQ(page.button.entrances, 1);

    page.BeginEnter();
    EXPECT_TRUE(page.IsFadingIn()) << "entering again starts from transparent";
    EXPECT_FALSE(errorReporter.HasError());
}

TEST(GuiMenuScreenTest, IsLeftOnlyWhenEveryAnimatedWidgetAndEffectIsDone) {
    ColourPage page(kPage, 3);
    CountingEffect effect;
    GuiElement decoration;
    decoration.SetEffect(&effect);
    page.AddChild(&decoration);

    page.BeginLeave();
    EXPECT_EQ(page.button.exits, 1);
    EXPECT_EQ(effect.disappears, 1);

    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    // Skips the fade, so the draws below are those of a solid page.
    page.opacity = GuiMenuScreen::kOpaque;
    // With the effect done, only the button holds the page: its counter is 3, 2, 1 at the checks
    // and reaches 0 in the third draw.
    effect.done = true;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(page.IsLeft()) << frame;
        page.Draw(target, 0);
    }
    EXPECT_TRUE(page.IsLeft());
    effect.done = false;
    EXPECT_FALSE(page.IsLeft()) << "an effect still running holds the page";

    page.OnFadedIn();
    EXPECT_EQ(effect.appears, 1);

    GuiMenuScreen bare;
    bare.BeginLeave();
    EXPECT_TRUE(bare.IsLeft()) << "nothing to animate: left at once";
}

TEST(GuiMenuScreenTest, UnloadReleasesTheBackgroundAndTheWidgets) {
    ColourPage page(kPage, 0);
    page.Unload();
    EXPECT_TRUE(page.background.IsEmpty());
    EXPECT_TRUE(page.button.picture.IsEmpty());
    EXPECT_FALSE(errorReporter.HasError());
}

}  // namespace
