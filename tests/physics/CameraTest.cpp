#include "physics/Camera.h"

#include <gtest/gtest.h>

namespace {

TEST(CameraTest, FollowKeepsTheViewInsideTheTrack) {
    struct Case {
        Vector2 target;
        Vector2 offset;
    };
    const Case cases[] = {
        {{100.0f, 50.0f}, {0.0f, 0.0f}},         // near the top-left corner
        {{500.5f, 300.25f}, {340.5f, 180.25f}},  // centred on the target
        {{1950.0f, 980.0f}, {1680.0f, 760.0f}},  // past the far edges: the last screen of the track
        {{160.0f, 120.0f}, {0.0f, 0.0f}},        // exactly at the margins
        {{1840.0f, 880.0f}, {1680.0f, 760.0f}},
    };
    Camera c;
    c.worldWidth = 2000;
    c.worldHeight = 1000;
    for (const Case& k : cases) {
        c.Follow(k.target);
        EXPECT_EQ(c.offset, k.offset) << k.target.x << ", " << k.target.y;
    }
}

TEST(CameraTest, ScreenPositionsTruncateTowardZero) {
    Camera c;
    EXPECT_EQ(c.offset, Vector2(160.0f, 120.0f));
    c.offset = Vector2(10.5f, -3.5f);
    EXPECT_EQ(c.ToScreenX(Vector2(20.0f, 0.0f)), 9);
    EXPECT_EQ(c.ToScreenX(Vector2(10.0f, 0.0f)), 0);  // -0.5 truncates to 0
    EXPECT_EQ(c.ToScreenY(Vector2(0.0f, 0.0f)), 3);
    EXPECT_EQ(c.OffsetX(), 10);
    EXPECT_EQ(c.OffsetY(), -3);
}

}  // namespace
