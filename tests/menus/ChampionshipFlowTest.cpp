// The championship through the real menu pages: stage choice, races, results, replays and progress, with the
// rides themselves stood in for by what the application does around a ride: it leaves the menus, and when the
// ride is over writes the result into the level end, shows it at once and enters the menus again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/MenuSwitcher.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/RideStarts.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings = testing::AddGlobalTestEnvironment(
    new support::OwnSettingsFile(L"flow-settings-" + std::to_wstring(::getpid()) + L".cfg"));

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kWin = 0x00ff00;
constexpr COLORREF kLose = 0x0000ff;

class ChampionshipFlowTest : public ::testing::Test {
  protected:
    void TearDown() override {
        fs::remove(Folder() / fs::path(configName));
        fs::remove(Folder() / fs::path(settings.configPath));
        fs::remove(Folder() / "gui" / "levelend_win.jpg");
        fs::remove(Folder() / "gui" / "levelend_lose.jpg");
        if (madeGui) {
            fs::remove(Folder() / "gui");
        }
    }

    static fs::path Folder() { return platform::ExecutableFolder(); }

    // The menus with the progress of a main.cfg holding level; the pages are loaded (their pictures are
    // missing here, which leaves every widget its place and no size) and the main menu is shown.
    void Start(int level) {
        configName = L"flow-" + std::to_wstring(::getpid()) + L".cfg";
        std::ofstream(Folder() / fs::path(configName)) << "level = " << level << "\nmoon = 0\n";
        levelList.configPath = configName;
        levelList.extraTracks.clear();
        // The two verdict pictures in one colour each; every other picture is missing.
        madeGui = fs::create_directories(Folder() / "gui");
        for (const auto& [name, colour] :
             {std::pair{"levelend_win.jpg", kWin}, std::pair{"levelend_lose.jpg", kLose}}) {
            std::vector<std::uint8_t> rgb(320 * 240 * 3);
            for (std::size_t i = 0; i < rgb.size(); i += 3) {
                rgb[i] = colour & 0xff;
                rgb[i + 1] = (colour >> 8) & 0xff;
                rgb[i + 2] = (colour >> 16) & 0xff;
            }
            ASSERT_TRUE(platform::SavePng(Folder() / "gui" / name, 320, 240, rgb.data(), 320 * 3));
        }
        menus = std::make_unique<MenuSwitcher>();
        menus->rideStartEvent.Bind(&rides, &RideStarts::OnRideStart);
        menus->EnterMenus();
        screen.CreateSurface(0, 320, 240);
        Settle();
    }

    // Frames until the hand-over is over and the page shown has faded in.
    void Settle() {
        for (int frame = 0; frame < 200; ++frame) {
            menus->FrameMenus(screen, 0);
            if (menus->State() == PageSwitcher::kSettled && !menus->Current()->IsFadingIn()) {
                break;
            }
        }
        menus->FrameMenus(screen, 0);
    }

    void Tap(int x, int y) {
        menus->StylusDown(x, y);
        menus->StylusUp(x, y);
        Settle();
    }

    void TapCell(int k) {
        const RECT cell = LevelChoicePage::CellRect(k);
        Tap(cell.left + 20, cell.top + 10);
    }

    // What the application does when a ride is over: the level end shows its result at once.
    void RideEnds(int result, bool won) {
        // The ride's screen replaced the menus meanwhile: they were left and are entered again.
        menus->LeaveMenus();
        LevelEndPage& end = menus->levelEnd;
        if (!end.replayPending) {
            end.rideResult = result;
            end.rideWon = won;
        }
        menus->ShowNow(&end);
        menus->EnterMenus();
        Settle();
    }

    // Chooses the race's track on the level choice, goes and wins it without using a retry.
    void RaceAndWin(int k, int retries) {
        TapCell(k);
        ASSERT_EQ(menus->Current(), &menus->levelIntro);
        EXPECT_EQ(menus->levelIntro.track.trackNumber, k + 1);
        rides.starts.clear();
        Tap(242, 205);  // go
        ASSERT_EQ(rides.starts, (std::vector<RideStart>{{&menus->levelIntro.track, retries, 0}}));
        RideEnds(retries, true);
        Tap(242, 205);  // ok
        ASSERT_EQ(menus->Current(), &menus->levelChoice);
    }

    std::vector<std::wstring> Info() const {
        const GuiTextList& box = menus->levelChoice.infoBox;
        return std::vector<std::wstring>(box.lines.begin(), box.lines.begin() + box.count);
    }

    COLORREF ScreenAt(int x, int y) {
        COLORREF colour = 0;
        screen.GetPixel(x, y, &colour);
        return colour;
    }

    int StoredLevel() {
        LevelList stored;
        stored.configPath = configName;
        stored.Load();
        return stored.level;
    }

    std::wstring configName;
    bool madeGui = false;
    std::unique_ptr<MenuSwitcher> menus;
    RideStarts rides;
    CGapiSurface screen;
};

TEST_F(ChampionshipFlowTest, FirstStageWonRaceByRaceOpensTheSecond) {
    Start(0);
    Tap(185, 124);  // play
    ASSERT_EQ(menus->Current(), &menus->playMenu);
    Tap(64, 164);  // championship
    ASSERT_EQ(menus->Current(), &menus->levelChoice);
    EXPECT_EQ(Info()[2], L"Please choose in");

    TapCell(1);  // not the first race of a stage
    EXPECT_EQ(menus->Current(), &menus->levelChoice);

    TapCell(0);
    ASSERT_EQ(menus->Current(), &menus->levelIntro);
    rides.starts.clear();
    Tap(242, 205);
    ASSERT_EQ(rides.starts, (std::vector<RideStart>{{&menus->levelIntro.track, 3, 0}}));
    RideEnds(3, true);
    ASSERT_EQ(menus->Current(), &menus->levelEnd);
    EXPECT_EQ(ScreenAt(5, 5), Gapi565ToRgb(GapiRgbTo565(kWin)));

    // The replay of the race comes back to the same result, whatever became of the replayed ride.
    rides.starts.clear();
    Tap(91, 211);
    EXPECT_EQ(rides.starts, (std::vector<RideStart>{{&menus->levelIntro.track, -1, 1}}));
    RideEnds(0, false);
    EXPECT_EQ(menus->levelEnd.rideResult, 3);
    EXPECT_EQ(ScreenAt(5, 5), Gapi565ToRgb(GapiRgbTo565(kWin)));

    Tap(242, 205);  // ok
    ASSERT_EQ(menus->Current(), &menus->levelChoice);
    EXPECT_EQ(Info()[3], L"Tap one of the");
    EXPECT_EQ(Info()[7], L"3 retries left");

    TapCell(2);  // only the race in progress responds
    EXPECT_EQ(menus->Current(), &menus->levelChoice);
    RaceAndWin(1, 3);
    RaceAndWin(2, 3);
    EXPECT_EQ(Info()[3], L"you have unlocked");
    EXPECT_EQ(levelList.level, 1);
    EXPECT_EQ(StoredLevel(), 1);  // a restart finds the stage open
    EXPECT_EQ(menus->levelChoice.retries, 3);

    // The next stage's first race, lost: back to the play menu, and the championship starts afresh.
    TapCell(3);
    ASSERT_EQ(menus->Current(), &menus->levelIntro);
    Tap(242, 205);
    RideEnds(0, false);
    EXPECT_EQ(ScreenAt(5, 5), Gapi565ToRgb(GapiRgbTo565(kLose)));
    Tap(242, 205);
    EXPECT_EQ(menus->Current(), &menus->playMenu);
    Tap(64, 164);
    EXPECT_EQ(menus->levelChoice.stage, -1);
    EXPECT_EQ(Info()[2], L"Please choose in");
}

TEST_F(ChampionshipFlowTest, LastStageWonUnlocksTheSecretTrack) {
    Start(4);
    Tap(185, 124);
    Tap(64, 164);
    ASSERT_EQ(menus->Current(), &menus->levelChoice);
    EXPECT_EQ(Info().size(), 6u);  // every stage open: no hint to unlock the next
    RaceAndWin(12, 3);
    RaceAndWin(13, 3);
    RaceAndWin(14, 3);
    EXPECT_EQ(Info()[2], L"Magnificent!");
    EXPECT_EQ(levelList.moon, 1);
    ASSERT_EQ(levelList.extraTracks.size(), 1u);
    EXPECT_TRUE(levelList.extraTracks[0].lowGravity);
    EXPECT_EQ(menus->levelChoice.stage, LevelChoicePage::kFinished);
    // The whole grid is closed until the player goes back.
    TapCell(14);
    TapCell(0);
    EXPECT_EQ(menus->Current(), &menus->levelChoice);
}

}  // namespace
