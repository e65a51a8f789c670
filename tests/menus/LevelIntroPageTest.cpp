/*
 * Checks the page shown before a ride: its hint texts, where Back leads, what Go hands to the
 * ride, and how Setup prepares the page for a track. The tests set the page's track and mode, fire
 * its button events directly, and look at the switcher's current page and the recorded ride
 * starts. The Setup test also works on real files beside the executable and removes what it put
 * there.
 */
#include "menus/LevelIntroPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"levelintro-test-settings.cfg"));

namespace {

namespace fs = std::filesystem;

class LevelIntroTest : public ::testing::Test {
  protected:
    void SetUp() override { menus.rideStartEvent.Bind(&rides, &RideStarts::OnRideStart); }

    MenuSwitcher menus;
    LevelIntroPage& page = menus.levelIntro;
    RideStarts rides;
};

// Tracks count from 1 and hint lines from 0. Numbers on either side of the range, 0 and 16, must
// give empty strings rather than null, since the result is compared as text.
TEST_F(LevelIntroTest, HintsOfTheFifteenTracks) {
    struct Case {
        int track;
        const wchar_t* first;
        const wchar_t* second;
    };
    const Case cases[] = {
        {1, L"this track should be a piece of cake.", L"hint: leave your bike adjustments at default."},
        {2, L"hint: be gentle with the acceleration.", L""},
        {7, L"hint: not confortable with the buttons?", L"Configure them in the options menu."},
        {9, L"hint: Use your brakes just before tight spots.", L""},
        {11, L"hint: one step at a time.", L""},
        {13, L"hint: set tire pressure to minimum and spring",
         L"toughness to maximum to increase stability."},
        {15, L"hint: If you cannot finish this track, try it", L"with the balance cheat on."},
        {0, L"", L""},
        {16, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_STREQ(LevelIntroPage::HintLine(c.track, 0), c.first);
        EXPECT_STREQ(LevelIntroPage::HintLine(c.track, 1), c.second);
    }
    // Every track has a first line.
    for (int track = 1; track <= 15; ++track) {
        EXPECT_GT(std::wcslen(LevelIntroPage::HintLine(track, 0)), 0u) << track;
    }
}

TEST_F(LevelIntroTest, BackGoesWhereTheRideCameFrom) {
    struct Case {
        int mode;
        GuiMenuScreen* target;
    };
    // The border lies between 0 and 1: modes up to 0 return to the level choice, the positive ones
    // to the play menu.
    const Case cases[] = {
        {-1, &menus.levelChoice}, {0, &menus.levelChoice}, {1, &menus.playMenu}, {3, &menus.playMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        page.mode = c.mode;
        page.backButton.clicked.Fire();
        EXPECT_EQ(menus.Current(), c.target);
    }
}

TEST_F(LevelIntroTest, GoStartsTheRideOnTheChosenTrack) {
    page.track.trackNumber = 6;
    page.mode = 2;
    page.goTab.phase = TabPhase::Shown;
    page.goTab.clicked.Fire();
    // The ride gets the address of the page's own track, not a copy, together with the page's
    // mode.
    EXPECT_EQ(rides.starts, (std::vector<RideStart>{{&page.track, 2, 0}}));
    EXPECT_EQ(page.track.trackNumber, 6);
    EXPECT_EQ(page.track.forePath[0], L'\0');  // built-in tracks are found by their number alone
    EXPECT_EQ(page.goTab.phase, TabPhase::Hidden);
}

TEST_F(LevelIntroTest, SetupPaintsThePreviewAndOpensThePage) {
    // A preview of one colour beside the executable, where the page looks for track 12's.
    const fs::path folder = platform::ExecutableFolder() / "tracks";
    // True only if the folder was not there before, which decides whether the test may remove it
    // at the end.
    const bool madeFolder = fs::create_directories(folder);
    const fs::path file = folder / "track12_preview.jpg";
    // Stops here if a real preview exists, since the test would overwrite and then delete it.
    ASSERT_FALSE(fs::exists(file));
    std::vector<std::uint8_t> rgb(320 * 100 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 0;
        rgb[i + 1] = 0xff;
        rgb[i + 2] = 0;
    }
    // The file holds PNG data under a .jpg name, so the preview appears only if the loader goes by
    // content. Being lossless, PNG also keeps the green exact. A row is 320 * 3 = 960 bytes.
    ASSERT_TRUE(platform::SavePng(file, 320, 100, rgb.data(), 320 * 3));

    page.background.CreateSurface(0, 320, 240);
    page.background.FillRect(nullptr, 0xff0000, 0, nullptr);
    page.Setup(12, -1);
    // Setup has painted the preview into the background by now, so the file can go before the
    // checks.
    fs::remove(file);
    if (madeFolder) {
        fs::remove(folder);
    }
    COLORREF colour = 0;
    page.background.GetPixel(10, 10, &colour);
    // Green 0xff keeps six bits in a 16-bit pixel, and 63 shifted back by two is 0xfc.
    EXPECT_EQ(colour, 0x00fc00u);  // the preview's green
    // The preview is 100 rows high, so row 150 lies outside it.
    page.background.GetPixel(10, 150, &colour);
    EXPECT_EQ(colour, Gapi565ToRgb(GapiRgbTo565(0xff0000)));  // below it the page's own picture
    EXPECT_EQ(page.track.trackNumber, 12);
    EXPECT_EQ(page.mode, -1);
    EXPECT_EQ(menus.Current(), &page);

    // A missing preview leaves the last one on the page.
    page.Setup(99, 2);
    page.background.GetPixel(10, 10, &colour);
    EXPECT_EQ(colour, 0x00fc00u);
    // Track and mode are taken over even when there is no picture to load.
    EXPECT_EQ(page.track.trackNumber, 99);
    EXPECT_EQ(page.mode, 2);
}

}  // namespace
