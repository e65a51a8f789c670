/*
 * Feeds short track descriptions to ParseTrack and checks the ground, surfaces and markers it lays
 * out, or the TrackError it throws. Many of the texts come from Track(), which wraps a middle part
 * in a fixed head and tail, so the expected columns and message line numbers are counted from that
 * frame. The last test leaves the parser and hands made-up text boxes to UnreadTexts, the same
 * check the preview and thumbnail tests apply.
 */
#include <gtest/gtest.h>

#include <string>

#include "TrackLayout.h"
#include "TrackPainter.h"

using trackgen::MarkerKind;
using trackgen::ParseTrack;
using trackgen::Surface;
using trackgen::TrackError;

namespace {

// A minimal valid track around a middle part.
std::string Track(const std::string& middle) {
    return "name T\nlevel 400\nheight 600\nflat 100\nstart\nflat 100\n" + middle +
           "\nflat 100\nfinish\nflat 500\n";
}

TEST(TrackSource, PiecesMoveTheGroundAsWritten) {
    auto t = ParseTrack(
        Track("slope 100 50\nstep 10\nflat 10\ngap 20 40 -5\nflat 10\nbump 50 20\ncurve 60 -30"), "t.track");
    // Columns 0-199 level 400; the slope climbs 50 over 100 columns, ending at row 350.
    EXPECT_EQ(t.ground[199], 400);
    // A slope's column holds the height reached at its end: column 249 is the 50th of 100, so 400
    // - 50 * 50 / 100 = 375.
    EXPECT_EQ(t.ground[249], 375);
    EXPECT_EQ(t.ground[299], 350);
    EXPECT_EQ(t.ground[300], 340);  // the step
    EXPECT_TRUE(t.pit[310]);
    EXPECT_EQ(t.ground[310], 380);  // the gap floor, 40 below
    EXPECT_FALSE(t.pit[330]);
    // Positive heights go up and rows count down, so -5 sets the far edge at 340 + 5 = 345.
    EXPECT_EQ(t.ground[330], 345);  // 5 lower after the gap
    EXPECT_EQ(t.ground[364], 325);  // top of the bump
    EXPECT_EQ(t.ground[389], 345);
    EXPECT_EQ(t.ground[449], 375);  // end of the curve, 30 lower
    ASSERT_EQ(t.MarkerCount(), 2);
    EXPECT_EQ(t.markers[0].x, 100);
    EXPECT_EQ(t.markers[0].kind, MarkerKind::Start);
    EXPECT_EQ(t.markers[1].x, t.width - 500);
    // The step takes no column: 200 + 100 + 10 + 20 + 10 + 50 + 60 = 450 columns up to the end of
    // the curve.
    EXPECT_EQ(t.width, 450 + 100 + 500);
}

TEST(TrackSource, SurfacesCoverThePiecesAfterThem) {
    auto t = ParseTrack(Track("surface ice\nflat 50\nsurface mud\nflat 50\nsurface ground"), "t.track");
    EXPECT_EQ(t.surface[199], Surface::Ground);
    EXPECT_EQ(t.surface[200], Surface::Ice);
    EXPECT_EQ(t.surface[249], Surface::Ice);
    EXPECT_EQ(t.surface[250], Surface::Mud);
    EXPECT_EQ(t.surface[300], Surface::Ground);
    // Every grip survives the mask's 5-bit blue channel unchanged.
    for (const auto& s : trackgen::Surfaces()) {
        // The mask keeps the top five bits of blue: 0xC8 comes back as 0xC8, but 0xCB would come
        // back as 0xC8 too.
        EXPECT_EQ(s.blue & 7, 0) << s.name;
    }
}

TEST(TrackSource, RefusesTracksThatCannotBeRiddenOrLoaded) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each message is only a fragment of the full text. In the checkpoint between two gaps both
    // floors lie at the same row, so equal rows alone do not make level ground. The slope of -190
    // ends at row 590 of 600, so the ground is refused even before it reaches the last row, where
    // the markers are.
    const Case cases[] = {
        {"unknown word", Track("jump 10"), "t.track:7: unknown word 'jump'"},
        {"bad number", Track("flat ten"), "t.track:7: 'ten' is not a number"},
        {"step too high", Track("step 30"), "step up of more than 24"},
        {"wall", Track("slope 20 40"), "too steep"},
        {"checkpoint on a slope", Track("slope 100 20\ncheckpoint\nslope 100 -20"), "level ground"},
        {"checkpoint over a gap", Track("flat 50\ngap 100 50\ncheckpoint\ngap 100 50"), "level ground"},
        {"no finish", "level 400\nflat 100\nstart\nflat 900\n", "no finish"},
        {"no start", "level 400\nflat 100\nfinish\nflat 900\n", "the start must come first"},
        {"ground above the top", Track("slope 1000 350"), "outside rows"},
        {"ground in the marker row", Track("slope 1000 -190"), "outside rows"},
        {"short run-out", "level 400\nflat 100\nstart\nflat 600\nfinish\nflat 100\n", "480 pixels"},
        {"level missing", "flat 100\n", "'level'"},
        {"header after ground", Track("theme snow"), "before the first piece"},
        {"unknown surface", Track("surface lava"), "unknown surface 'lava'"},
    };
    for (const Case& c : cases) {
        try {
            ParseTrack(c.text, "t.track");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const TrackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(TrackSource, AtMostSixteenMarkers) {
    std::string middle;
    for (int i = 0; i < 14; ++i) {
        middle += "flat 100\ncheckpoint\n";
    }
    // The start and the finish count too: 14 checkpoints make 16 markers, a fifteenth makes 17.
    EXPECT_EQ(ParseTrack(Track(middle), "t.track").MarkerCount(), 16);
    EXPECT_THROW(ParseTrack(Track(middle + "flat 100\ncheckpoint\n"), "t.track"), TrackError);
}

// The rule the preview and thumbnail checks apply, on a 100 x 50 picture with one panel at its top left.
TEST(PictureTextRule, FindsCutTouchingAndHiddenTexts) {
    using trackgen::PictureTexts;
    using trackgen::TextBox;
    const TextBox panel{0, 0, 40, 20}, board{50, 20, 90, 40};
    struct Case {
        const char* what;
        TextBox ink;
        TextBox frame;
        bool onPanel;
        const char* fault;  // nullptr: reads
    };
    // Boxes are left, top, right, bottom. Ink that ends at 40 on a panel ending at 40 already
    // counts as touching. In the last case the ink starts at 44, clear of the panel, but its board
    // starts at 38 and so runs under it.
    const Case cases[] = {
        {"on its panel", {4, 4, 30, 14}, panel, true, nullptr},
        {"on its board", {52, 24, 88, 36}, board, false, nullptr},
        {"touching its panel's edge", {4, 4, 40, 14}, panel, true, "reaches the edge"},
        {"cut by the picture's left edge", {-6, 24, 20, 36}, {-8, 20, 30, 40}, false, "cut by the picture"},
        {"cut by the bottom", {52, 44, 88, 52}, {50, 40, 90, 60}, false, "cut by the picture"},
        {"whole, on a board the edge cuts", {2, 24, 20, 36}, {-4, 20, 30, 40}, false, "board cut"},
        {"scenery under the panel", {30, 10, 48, 18}, {28, 8, 50, 19}, false, "hidden under a panel"},
        {"scenery whose board runs under the panel",
         {44, 10, 48, 18},
         {38, 8, 50, 19},
         false,
         "hidden under"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureTexts picture{100, 50, {{"x", c.ink, c.frame, c.onPanel}}, {panel}};
        const std::vector<std::string> faults = trackgen::UnreadTexts(picture);
        if (!c.fault) {
            // The message is evaluated only when the check fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            bool named = false;
            // One box can break several rules, so it is enough that one of the faults names the
            // expected one.
            for (const std::string& f : faults) named = named || f.find(c.fault) != std::string::npos;
            EXPECT_TRUE(named) << faults.size() << " faults, none says " << c.fault;
        }
    }
}

}  // namespace
