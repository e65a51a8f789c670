/*
 * Checks the page shown after a ride: where OK leads and what it does to the championship, how a
 * replay is started, and which picture is painted over the screen. The fixture builds a whole menu
 * switcher, fires the page's button events directly, and reads the outcome from the neighbouring
 * pages, from a recorder of ride starts and from the globals levelList and gravity. Those globals
 * outlive a test, so SetUp gives them known values first.
 */
#include "menus/LevelEndPage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/MenuSwitcher.h"
#include "physics/MassPoint.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/RideStarts.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"levelend-test-settings.cfg"));

namespace {

namespace fs = std::filesystem;

class LevelEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time from sharing one file.
        configName = L"levelend-" + std::to_wstring(::getpid()) + L".cfg";
        levelList.configPath = configName;
        levelList.level = 1;
        levelList.extraTracks.clear();
        levelList.extraTracks.emplace_back();
        levelList.extraTracks.emplace_back();
        // Record 0 stays ordinary and record 1 has low gravity, so the replay test can tell the
        // two apart.
        levelList.extraTracks[1].lowGravity = true;
        menus.rideStartEvent.Bind(&rides, &RideStarts::OnRideStart);
        gravity = 0.16f;
    }
    void TearDown() override {
        // Removing a file that does not exist is no error, so tests that save nothing pass here
        // too.
        fs::remove(platform::ExecutableFolder() / fs::path(configName));
        gravity = 0.16f;
    }

    std::wstring configName;
    MenuSwitcher menus;
    LevelEndPage& page = menus.levelEnd;
    RideStarts rides;
};

// rideResult has two meanings: zero or more is a championship race and the retries left, -1 is a
// free ride, -2 an extra track. A win with 2 takes stage 4 to 5 and turns 3 retries into 2; a lost
// race leaves both alone.
TEST_F(LevelEndTest, OkSendsThePlayerOn) {
    struct Case {
        const char* name;
        bool won;
        int result;
        GuiMenuScreen* target;
        int stageAfter;
        int retriesAfter;
    };
    const std::vector<Case> cases = {
        {"championship race won", true, 2, &menus.levelChoice, 5, 2},
        {"free ride", true, -1, &menus.levelChoice, 4, 3},
        {"extra track", true, -2, &menus.extraTracks, 4, 3},
        {"championship race lost", false, 0, &menus.playMenu, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus.levelChoice.SetMode(true, 4);
        menus.levelChoice.retries = 3;
        // A record is selected even for rides on other tracks, to show that OK clears it in those
        // cases too.
        menus.extraTracks.selectedRecord = &levelList.extraTracks[0];
        page.rideWon = c.won;
        page.rideResult = c.result;
        page.replayPending = true;
        page.okTab.clicked.Fire();
        EXPECT_EQ(menus.Current(), c.target);
        EXPECT_EQ(menus.levelChoice.stage, c.stageAfter);
        EXPECT_EQ(menus.levelChoice.retries, c.retriesAfter);
        EXPECT_EQ(menus.extraTracks.selectedRecord, nullptr);
        EXPECT_FALSE(page.replayPending);
        EXPECT_TRUE(rides.starts.empty());
    }
    // The won race moved the championship on: the next race of the stage waits, with the retries left.
    menus.levelChoice.SetMode(true, 4);
    page.rideWon = true;
    page.rideResult = 1;
    page.okTab.clicked.Fire();
    EXPECT_EQ(menus.levelChoice.infoBox.lines[3], L"Tap one of the");
    EXPECT_EQ(menus.levelChoice.infoBox.lines[7], L"1 retry left");
}

TEST_F(LevelEndTest, ViewReplayRidesTheLastTrackAgainAndKeepsTheResult) {
    struct Case {
        const char* name;
        TrackRecord* selected;
        TrackRecord* ridden;
        float gravityAfter;
    };
    const std::vector<Case> cases = {
        {"built-in track", nullptr, &menus.levelIntro.track, 0.16f},
        {"extra track", &levelList.extraTracks[0], &levelList.extraTracks[0], 0.16f},
        {"secret track", &levelList.extraTracks[1], &levelList.extraTracks[1], 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The secret track lowers this global to 0.06, so it is put back before each case.
        gravity = 0.16f;
        rides.starts.clear();
        menus.extraTracks.selectedRecord = c.selected;
        page.rideResult = 2;
        page.rideWon = true;
        page.replayPending = false;
        page.viewReplayButton.clicked.Fire();
        // The replay starts with mode -1 and a last value of 1, where the Go tab of the intro page
        // gives 0.
        EXPECT_EQ(rides.starts, (std::vector<RideStart>{{c.ridden, -1, 1}}));
        EXPECT_EQ(gravity, c.gravityAfter);
        EXPECT_TRUE(page.replayPending);
        EXPECT_EQ(page.rideResult, 2);
        EXPECT_TRUE(page.rideWon);
        EXPECT_EQ(menus.extraTracks.selectedRecord, c.selected);
    }
}

TEST_F(LevelEndTest, VerdictPictureOnlyAfterAChampionshipRace) {
    constexpr COLORREF kWin = 0x00ff00, kLose = 0x0000ff, kUnder = 0xff0000;
    page.winPicture.CreateSurface(0, 320, 240);
    page.winPicture.FillRect(nullptr, kWin, 0, nullptr);
    page.losePicture.CreateSurface(0, 320, 240);
    page.losePicture.FillRect(nullptr, kLose, 0, nullptr);
    struct Case {
        int result;
        bool won;
        COLORREF shown;
    };
    // With result 0 the picture follows rideWon alone; a negative result shows none, even for a
    // ride that was won.
    const Case cases[] = {
        {3, true, kWin}, {0, true, kWin}, {0, false, kLose}, {-1, true, kUnder}, {-2, true, kUnder}};
    CGapiSurface screen;
    screen.CreateSurface(0, 320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        screen.FillRect(nullptr, kUnder, 0, nullptr);
        page.rideResult = c.result;
        page.rideWon = c.won;
        page.DrawOverlay(screen);
        // Two opposite corners show that the picture covers the whole screen.
        for (const POINT p : {POINT{0, 0}, POINT{319, 239}, POINT{250, 215}}) {
            COLORREF colour = 0;
            screen.GetPixel(p.x, p.y, &colour);
            // The surface keeps 16-bit pixels, so the expected colour takes the same rounding:
            // green 0xff comes back as 0xfc.
            EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(c.shown)));
        }
    }
}

}  // namespace
