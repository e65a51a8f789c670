/*
 * Checks how a strip of frames stacked vertically is divided: FitBoundsToStrip sizes a rectangle
 * to one frame and returns the frame height, and StripFrameRect gives the source rectangle of a
 * frame by index.
 */
#include "toolkit/FrameStrip.h"

#include <gtest/gtest.h>

namespace {

struct StripCase {
    DWORD width;
    DWORD height;
    std::uint32_t frames;
    std::uint32_t frameHeight;
};

// A strip whose height does not divide by its frame count drops the rows left over; no frames, no height.
TEST(FrameStrip, BoundsTakeOneFrameAtTheirCorner) {
    const StripCase cases[] = {
        {20, 30, 3, 10},
        {20, 20, 4, 5},
        {100, 9, 2, 4},
        {16, 10, 0, 0},
    };
    for (const StripCase& c : cases) {
        CGapiSurface strip;
        strip.CreateSurface(0, c.width, c.height);
        // The corner is off the origin to show that the size is added to it: the 100 x 9 strip
        // with 2 frames must end at right 107, bottom 15.
        RECT bounds{7, 11, 0, 0};
        EXPECT_EQ(FitBoundsToStrip(bounds, strip, c.frames), c.frameHeight) << c.frames;
        EXPECT_EQ(bounds.left, 7);
        EXPECT_EQ(bounds.top, 11);
        EXPECT_EQ(bounds.right, 7 + static_cast<LONG>(c.width));
        EXPECT_EQ(bounds.bottom, 11 + static_cast<LONG>(c.frameHeight));
    }
}

// Four frames of 10 rows fill the 40-row strip exactly, so the last rectangle, 30 to 40, ends at
// the strip's lower edge.
TEST(FrameStrip, FrameRectanglesStackFromTheTop) {
    CGapiSurface strip;
    strip.CreateSurface(0, 24, 40);
    for (std::uint32_t index = 0; index < 4; ++index) {
        const RECT r = StripFrameRect(strip, index, 10);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.right, 24);
        EXPECT_EQ(r.top, static_cast<LONG>(index * 10));
        EXPECT_EQ(r.bottom, static_cast<LONG>(index * 10 + 10));
    }
}

}  // namespace
