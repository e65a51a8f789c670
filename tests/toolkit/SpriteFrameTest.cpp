/*
 * Checks a frame that shows one rectangle of a sprite and, when animated, moves that rectangle
 * along a vertical strip. Draw first sets the rectangle for the current frame and then counts
 * towards the next, so the tests read Rect() after a draw to learn what was shown. The pictures
 * are PNG files written once for the suite beside the test program and removed at its end. A frame
 * can use a sprite passed in or load one of its own.
 */
#include "toolkit/SpriteFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/ErrorReporter.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

// A strip of frames 8 pixels wide and 5 high; frame i is filled with blue 40 * (i + 1).
void WriteStrip(int frames) {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < frames * 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Row y belongs to frame y / 5, so the three frames get blue 40, 80 and 120.
            rgb.insert(rgb.end(), {0, 0, static_cast<std::uint8_t>(40 * (y / 5 + 1))});
        }
    }
    const std::filesystem::path file = platform::ExecutableFolder() / "frame_files" / "strip.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(platform::SavePng(file, 8, frames * 5, rgb.data(), 8 * 3));
}

class SpriteFrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { WriteStrip(3); }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(platform::ExecutableFolder() / "frame_files");
    }

    void SetUp() override {
        ASSERT_EQ(target.CreateSurface(0, 320, 240), S_OK);
        ASSERT_EQ(strip.Load(L"frame_files/strip.png", false, false), S_OK);
    }

    // The frame indices shown by a run of draws, read from the rectangle each draw used.
    std::vector<int> Shown(SpriteFrame& frame, int draws, int frameHeight) {
        std::vector<int> shown;
        for (int i = 0; i < draws; ++i) {
            frame.Draw(target, 0, 0);
            EXPECT_EQ(frame.Rect().bottom - frame.Rect().top, frameHeight);
            // The top edge gives the index back: with frames 5 high, a top of 10 means frame 2.
            shown.push_back(frame.Rect().top / frameHeight);
        }
        return shown;
    }

    CGapiSurface target;
    Sprite strip;
};

TEST_F(SpriteFrameTest, AnimationStepsThroughTheFrames) {
    struct Case {
        const char* name;
        int count, delay, step;
        std::vector<int> shown;
    };
    // A delay of d shows each frame for d + 1 draws, so delay 2 gives 0, 0, 0, 1, 1, 1. Stepping
    // back from 0 goes to the last frame. Stepping past the end goes to 0 and does not carry the
    // rest over: with three frames and step 2, frame 2 is followed by 0, not by 4 - 3 = 1.
    const Case cases[] = {
        {"two frames, delay 0", 2, 0, 1, {0, 1, 0, 1, 0}},
        {"two frames, delay 2", 2, 2, 1, {0, 0, 0, 1, 1, 1, 0}},
        {"three frames backwards", 3, 0, -1, {0, 2, 1, 0, 2}},
        {"three frames backwards, delay 1", 3, 1, -1, {0, 0, 2, 2, 1, 1, 0}},
        {"a step past the end wraps to 0", 3, 0, 2, {0, 2, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The strip is drawn as if it held count frames over its whole height.
        SpriteFrame frame(&strip, RECT{0, 0, 8, 5});
        frame.SetStep(c.step);
        frame.StartAnimation(c.count, c.delay);
        // The height is a whole-number division: two frames of a 15-row strip are 15 / 2 = 7 high
        // and leave the last row unused. The animation replaces the 5-row rectangle given above.
        EXPECT_EQ(Shown(frame, static_cast<int>(c.shown.size()), 15 / c.count), c.shown);
    }
}

TEST_F(SpriteFrameTest, DrawsTheCurrentFramesPixels) {
    SpriteFrame frame(&strip, RECT{0, 0, 8, 5});
    frame.StartAnimation(3, 0);
    for (int expected : {0, 1, 2, 0}) {
        ASSERT_EQ(frame.Draw(target, 100, 50), S_OK);
        COLORREF colour = 0;
        target.GetPixel(103, 52, &colour);
        // Blue sits in the third byte of a COLORREF, hence the shift by 16: frame 1 gives 80 << 16
        // = 0x500000. The round trip through 5-6-5 matches what the surface stores.
        EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(static_cast<COLORREF>(40 * (expected + 1)) << 16)));
        COLORREF below = 0;
        target.GetPixel(103, 55, &below);
        EXPECT_EQ(below, 0u);  // one frame high
    }

    SpriteFrame still(&strip, RECT{0, 5, 8, 10});  // not animating: the rectangle stays
    still.Draw(target, 0, 0);
    still.Draw(target, 0, 0);
    EXPECT_EQ(still.Rect().top, 5);
    EXPECT_FALSE(still.Animating());
}

TEST_F(SpriteFrameTest, OwnPictureIsShownWholeAndReleased) {
    SpriteFrame frame;
    EXPECT_EQ(frame.GetSprite(), nullptr);
    EXPECT_EQ(frame.Step(), 1);
    EXPECT_EQ(frame.Draw(target, 0, 0), S_OK);  // nothing to show yet

    ASSERT_EQ(frame.LoadOwn(L"frame_files/strip.png", false, true), S_OK);
    ASSERT_NE(frame.GetSprite(), nullptr);
    EXPECT_TRUE(frame.GetSprite()->ColourKeyed());
    EXPECT_EQ(frame.Rect().right, 8);
    EXPECT_EQ(frame.Rect().bottom, 15);

    // A copy shows the same picture and rectangle in the same animation state.
    frame.StartAnimation(3, 0);
    // This draw shows frame 0 and moves the counter on to 1, so the copy starts at frame 1 and its
    // first draw has its top at 5.
    frame.Draw(target, 0, 0);
    SpriteFrame copy = frame;
    EXPECT_EQ(copy.GetSprite(), frame.GetSprite());
    EXPECT_EQ(copy.CurrentFrame(), 1);
    copy.Draw(target, 0, 0);
    EXPECT_EQ(copy.Rect().top, 5);
    // The counter belongs to each frame object, while the sprite is shared between the two.
    EXPECT_EQ(frame.CurrentFrame(), 1);  // the original goes on by itself

    EXPECT_EQ(frame.FreeOwn(), S_OK);
    // Freeing empties the picture but keeps the sprite object, so GetSprite still gives a valid
    // pointer here.
    EXPECT_TRUE(frame.GetSprite()->Surface().IsEmpty());
    EXPECT_FALSE(errorReporter.HasError());
}

}  // namespace
