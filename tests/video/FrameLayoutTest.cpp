/*
 * Checks how FrameLayout turns a display's byte pitches into 16-bit pixel steps, a block size and
 * the index of the picture's top-left pixel. The same 320 x 240 picture is laid out upright,
 * padded, mirrored and turned for a portrait display. Fits() must accept those layouts and refuse
 * ones whose pixels leave the block.
 */
#include "video/FrameLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(FrameLayoutTest, StepsSizeAndOriginFromThePitches) {
    // Steps and origin count pixels, frameBytes counts bytes. A row pitch of 704 bytes gives a
    // step of 352 pixels, and the 32 padding pixels of each row belong to the block. With both
    // pitches negative the top-left pixel is the last of the block, 319 + 239 * 320 = 76799.
    const struct {
        const char* name;
        FrameLayout layout;
        int stepX, stepY;
        std::size_t frameBytes, origin;
    } cases[] = {
        // Portrait 240 x 320 display held landscape: left column on the bottom row, or on the top row.
        {"left hand", FrameLayout::ForDisplay(2, 480, false), -240, 1, 153600, 319 * 240},
        {"right hand", FrameLayout::ForDisplay(2, 480, true), 240, -1, 153600, 239},
        {"upright rows", FrameLayout::FromPitches(2, 640), 1, 320, 153600, 0},
        {"padded rows", FrameLayout::FromPitches(2, 704), 1, 352, 704 * 240, 0},
        {"mirrored both ways", FrameLayout::FromPitches(-2, -640), -1, -320, 153600, 319 + 239 * 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.layout.pixelStepX, c.stepX);
        EXPECT_EQ(c.layout.pixelStepY, c.stepY);
        EXPECT_EQ(c.layout.frameBytes, c.frameBytes);
        EXPECT_EQ(c.layout.frameOrigin, c.origin);
        EXPECT_TRUE(c.layout.Fits());
    }
}

TEST(FrameLayoutTest, TurnedLayoutsFillTheirBlockOnce) {
    for (bool rightHanded : {false, true}) {
        SCOPED_TRACE(rightHanded ? "right hand" : "left hand");
        const FrameLayout layout = FrameLayout::ForDisplay(2, 480, rightHanded);
        // The block has 153600 / 2 = 76800 entries, as many as the picture has pixels, so a count
        // of 1 everywhere rules out both gaps and overlaps.
        std::vector<int> hits(layout.frameBytes / 2, 0);
        for (int y = 0; y < FrameLayout::kHeight; ++y) {
            for (int x = 0; x < FrameLayout::kWidth; ++x) {
                ++hits[static_cast<std::size_t>(layout.IndexOf(x, y))];
            }
        }
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), static_cast<long>(hits.size()));
        // The picture's top-left pixel: physical row 319, column 0 for the left hand; row 0, column 239 for
        // the right hand.
        EXPECT_EQ(layout.IndexOf(0, 0), rightHanded ? 239 : 319 * 240);
    }
}

TEST(FrameLayoutTest, LayoutsThatLeaveTheirBlockDoNotFit) {
    // None of these gives each pixel a place of its own: with 2 and 2, pixels (1, 0) and (0, 1)
    // both land one step from the origin.
    const FrameLayout cases[] = {FrameLayout::FromPitches(2, 2), FrameLayout::FromPitches(0, 0),
                                 FrameLayout::FromPitches(2, -2)};
    for (const FrameLayout& layout : cases) {
        EXPECT_FALSE(layout.Fits()) << layout.pixelStepX << "," << layout.pixelStepY;
    }
}

}  // namespace
