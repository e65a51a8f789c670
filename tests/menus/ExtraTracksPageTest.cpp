/*
 * Drives the extra tracks browser through its events and reads the result from the page's fields,
 * the background's pixels and the recorded ride starts. The track list and gravity are globals, so
 * the fixture rebuilds the list before each case and puts gravity back after it. Each preview has
 * its own colour, which lets one pixel tell which track is on show.
 */
#include "menus/ExtraTracksPage.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/MenuSwitcher.h"
#include "physics/MassPoint.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/RideStarts.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"extratracks-test-settings.cfg"));

namespace {

// Three extra tracks, each with a one-colour preview, the last one the low-gravity secret track.
class ExtraTracksTest : public ::testing::Test {
  protected:
    static constexpr COLORREF kPreviews[] = {0x0000ff, 0x00ff00, 0xff0000};

    void SetUp() override {
        levelList.extraTracks.clear();
        for (COLORREF colour : kPreviews) {
            TrackRecord& record = levelList.extraTracks.emplace_back();
            record.preview.CreateSurface(0, 320, 240);
            record.preview.FillRect(nullptr, colour, 0, nullptr);
        }
        // Only this track changes gravity, so the ride case compares it with the ordinary first
        // one.
        levelList.extraTracks.back().lowGravity = true;
        page.background.CreateSurface(0, 320, 240);
        menus.rideStartEvent.Bind(&rides, &RideStarts::OnRideStart);
    }
    // The ride case may stop while gravity is still low, and the value is shared by the whole
    // program.
    void TearDown() override { gravity = 0.16f; }

    // Which preview the background shows, -1 for none.
    int Shown() {
        COLORREF colour = 0;
        // One pixel is enough, since each preview is a single colour over the full surface.
        page.background.GetPixel(100, 100, &colour);
        for (int i = 0; i < 3; ++i) {
            if (colour == Gapi565ToRgb(GapiRgbTo565(kPreviews[i]))) {
                return i;
            }
        }
        return -1;
    }

    MenuSwitcher menus;
    // Refers into menus, which therefore has to be declared first.
    ExtraTracksPage& page = menus.extraTracks;
    RideStarts rides;
};

TEST_F(ExtraTracksTest, FirstEntranceShowsTheFirstTrackAndTheButtonsWrapAround) {
    EXPECT_EQ(page.selected, -1);
    page.BeginEnter();
    EXPECT_EQ(page.selected, 0);
    EXPECT_EQ(Shown(), 0);

    struct Step {
        // A pointer to member lets the table name a button, which is then looked up on the page.
        QRV_GuiButton ExtraTracksPage::*button;
        int selected;
    };
    // From track 0, left wraps to 2 and goes on to 1; right goes to 2, wraps to 0 and ends on 1.
    const Step steps[] = {{&ExtraTracksPage::leftButton, 2},
                          {&ExtraTracksPage::leftButton, 1},
                          {&ExtraTracksPage::rightButton, 2},
                          {&ExtraTracksPage::rightButton, 0},
                          {&ExtraTracksPage::rightButton, 1}};
    for (const Step& step : steps) {
        (page.*step.button).clicked.Fire();
        EXPECT_EQ(page.selected, step.selected);
        EXPECT_EQ(Shown(), step.selected);
    }
    // Later entrances keep the selection.
    page.BeginEnter();
    // Only the initial -1 was replaced by 0 on entry; the 1 left by the last step stays.
    EXPECT_EQ(page.selected, 1);
}

TEST_F(ExtraTracksTest, GoRidesTheSelectedTrackWithItsGravity) {
    struct Case {
        int selected;
        float gravityAfter;
    };
    for (const Case c : {Case{0, 0.16f}, Case{2, 0.06f}}) {
        SCOPED_TRACE(c.selected);
        // Each pass starts from ordinary gravity, so the 0.06 of track 2 must come from its own
        // ride.
        gravity = 0.16f;
        rides.starts.clear();
        page.selected = c.selected;
        // Firing the tab hides it, so it has to be shown again for each pass.
        page.goTab.phase = TabPhase::Shown;
        page.goTab.clicked.Fire();
        TrackRecord* record = &levelList.extraTracks[c.selected];
        EXPECT_EQ(rides.starts, (std::vector<RideStart>{{record, -2, 0}}));
        EXPECT_EQ(page.selectedRecord, record);
        EXPECT_EQ(gravity, c.gravityAfter);
        EXPECT_EQ(page.goTab.phase, TabPhase::Hidden);
    }
    // Coming back to the browser rides the other tracks with ordinary gravity again.
    page.Load();
    // The last pass left 0.06 behind, so this value shows that Load did the reset.
    EXPECT_EQ(gravity, 0.16f);
}

}  // namespace
