/*
 * Checks the table that turns a track mask into one record per pixel column, with ground height,
 * grip, tangent and normal, and the queries that read it by x position. Rows count downwards, so a
 * larger height is lower ground and an upward normal has a negative y. The markers in the mask's
 * bottom row give the start, the checkpoints and the finish; PassCheckpoints moves the restart
 * place along them and ResetRestart takes it back to the start.
 */
#include "physics/TrackColumns.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TrackFixture.h"

namespace {

using fixture::MaskImage;

// Grip is the blue part of the surface pixel divided by 255, so red and green give 0. Height 0
// stands both for a solid pixel in row 0 and for an empty column; here the grip tells them apart,
// being 1 for the empty one.
TEST(TrackColumnsTest, HeightsAndGripFromTheTopmostSolidPixel) {
    MaskImage mask(8, 10);
    mask.At(0, 0) = fixture::kWhite;  // only solid pixel in row 0: height 0
    // column 1 has no solid pixel
    mask.At(2, 4) = fixture::kRed;   // no blue: grip 0
    mask.At(2, 6) = fixture::kBlue;  // below the surface: ignored
    mask.At(3, 5) = fixture::kGreen;
    mask.At(4, 3) = fixture::kBlue;  // blue 248
    mask.At(5, 2) = 0x0001;          // the darkest blue still counts as solid
    TrackColumns track;
    fixture::BuildColumns(track, mask);

    struct Case {
        int column;
        int height;
        float grip;
    };
    const Case cases[] = {
        {0, 0, 0.97255f}, {1, 0, 1.0f}, {2, 4, 0.0f}, {3, 5, 0.0f}, {4, 3, 0.97255f}, {5, 2, 8.0f / 255.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(track.columns[c.column].groundHeight, c.height);
        EXPECT_NEAR(track.columns[c.column].grip, c.grip, 5e-6f);
    }
    EXPECT_EQ(track.columns[1].grip, 1.0f);
    // Asks for the exact float and not just a near one: 248 * 4096 times a factor of about 1 /
    // (255 * 4096) gives 248 / 255 with this particular rounding.
    EXPECT_EQ(track.columns[4].grip, static_cast<float>(248 << 12) * 9.574143e-7f);
}

TEST(TrackColumnsTest, FlatGroundHasAnExactTangent) {
    TrackColumns track;
    fixture::BuildColumns(track, fixture::MakeFlatMask(64, 40, 30, 5, 60));
    for (int i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(track.columns[i].tangent, Vector2(1.0f, 0.0f));
        EXPECT_NEAR(track.columns[i].normal.x, 0.0f, 1e-6f);
        EXPECT_EQ(track.columns[i].normal.y, -1.0f);
    }
}

TEST(TrackColumnsTest, SlopeTangentAveragesTheColumnsAround) {
    // Ground falling one row per column to the right: the tangent points down-right at 45 degrees.
    TrackColumns track;
    fixture::BuildColumns(
        track, fixture::MakeTrackMask(64, 100, [](int x) { return 10 + x; }, fixture::kWhite, {1, 62}));
    const Vector2 t = track.columns[30].tangent;
    EXPECT_NEAR(t.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(t.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(length(t), 1.0f, 1e-6f);
    // The normal is the tangent turned a quarter so that it points out of the ground: (t.x, t.y)
    // becomes (t.y, -t.x), here up and to the right.
    const Vector2 n = track.columns[30].normal;
    EXPECT_NEAR(n.x, t.y, 1e-6f);
    EXPECT_NEAR(n.y, -t.x, 1e-6f);
    // At the left edge the window starts at column 0: from column 0 to columns 1 ... 4 (i + 5 = 5 is the
    // end).
    EXPECT_NEAR(track.columns[0].tangent.x, std::sqrt(0.5f), 1e-6f);
}

TEST(TrackColumnsTest, QueriesClampTheColumn) {
    TrackColumns track;
    fixture::BuildColumns(
        track, fixture::MakeTrackMask(6, 20, [](int x) { return 10 + x; }, fixture::kWhite, {0, 5}));
    struct Case {
        float x;
        int height;
    };
    // Fractions are cut off, so 5.99 reads column 5, and positions past either end read the edge
    // column. Converting 1e12 or NAN straight to int is undefined in C++, so the range has to be
    // settled while x is still a float.
    const Case cases[] = {{-3.7f, 10}, {-0.5f, 10}, {0.0f, 10},   {2.9f, 12}, {5.99f, 15},
                          {6.0f, 15},  {1e12f, 15}, {-1e12f, 10}, {NAN, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(track.GroundHeight(c.x), c.height) << "x " << c.x;
    }
}

TEST(TrackColumnsTest, WithoutATableQueriesAnswerFlatGround) {
    TrackColumns track;
    EXPECT_EQ(track.GroundHeight(100.0f), 0);
    EXPECT_EQ(track.Grip(100.0f), 1.0f);
    EXPECT_EQ(track.Tangent(-5.0f), Vector2(1.0f, 0.0f));
    EXPECT_EQ(track.StartX(), -1);
    // A mask narrower than three columns has no window for a tangent: flat instead of NaN.
    fixture::BuildColumns(track, fixture::MakeFlatMask(2, 5, 2, 0, 1));
    EXPECT_EQ(track.Tangent(0.0f), Vector2(1.0f, 0.0f));
    EXPECT_EQ(track.Tangent(1.0f), Vector2(1.0f, 0.0f));
}

TEST(TrackColumnsTest, MarkersFromTheBottomRow) {
    TrackColumns track;
    fixture::BuildColumns(
        track, fixture::MakeTrackMask(500, 20, [](int) { return 10; }, fixture::kWhite, {10, 200, 400}));
    EXPECT_EQ(track.StartX(), 10);
    EXPECT_EQ(track.FinishX(), 400);
    EXPECT_EQ(track.RestartX(), 10);
    // Slots after the last marker hold -1, the same value StartX gives when there are no markers.
    EXPECT_EQ(track.markers[3], -1);

    struct Case {
        int x;
        int behind;
    };
    // Only a marker strictly to the left counts: at 200 the answer is still 10, and from 201 on it
    // is 200. At or before the first marker the answer is that marker, so there is always a place
    // to go back to.
    const Case cases[] = {{5, 10}, {10, 10}, {200, 10}, {201, 200}, {400, 200}, {5000, 400}};
    for (const Case& c : cases) {
        EXPECT_EQ(track.CheckpointBehind(c.x), c.behind) << "x " << c.x;
    }
}

TEST(TrackColumnsTest, RestartOnlyMovesForward) {
    TrackColumns track;
    track.SetMarkers({10, 200, 400});
    track.PassCheckpoints(300);
    EXPECT_EQ(track.RestartX(), 200);
    // Going back to 50 does not undo the checkpoint at 200; only ResetRestart does.
    track.PassCheckpoints(50);
    EXPECT_EQ(track.RestartX(), 200);
    track.PassCheckpoints(450);
    EXPECT_EQ(track.RestartX(), 400);
    track.ResetRestart();
    EXPECT_EQ(track.RestartX(), 10);
}

TEST(TrackColumnsTest, MoreMarkersThanTheTableKeepTheFinish) {
    std::vector<int> columns;
    for (int i = 0; i < 20; ++i) {
        columns.push_back(10 + 20 * i);
    }
    TrackColumns track;
    fixture::BuildColumns(track, fixture::MakeTrackMask(
                                     450, 20, [](int) { return 10; }, fixture::kWhite, columns));
    EXPECT_EQ(track.StartX(), 10);
    EXPECT_EQ(track.markers[14], 10 + 20 * 14);
    // The table has 16 slots for these 20 markers. The first 15 keep their places and the last
    // slot takes the final marker, 390, so 310 to 370 are dropped and the finish stays right.
    EXPECT_EQ(track.markers[15], 390);
    EXPECT_EQ(track.FinishX(), 390);
}

}  // namespace
