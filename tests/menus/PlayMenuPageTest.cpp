/*
 * Drives a play menu page directly, without a running menu, and reads back its fields after taps,
 * entrances and leaves. The cases cover a hidden tap counter that flips the blood setting, a tab
 * that depends on the list of extra tracks, and the staggered delays of the four tabs. The
 * settings and the level list are globals that outlive a page, so the cases that depend on them
 * put them into a known state first.
 */
#include "menus/PlayMenuPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/ErrorReporter.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"playmenu-test-main.cfg"));

namespace {

struct Tap {
    int x, y;
};

struct BloodCase {
    const char* name;
    std::vector<Tap> before;  // taps, then the page begins to enter again
    std::vector<Tap> after;
    bool blood;
};

// The cases place the edges of the area that counts: x 169 to 301 does and 168 or 302 does not,
// while y 139 does and 140 does not. kOut misses because its x of 100 lies left of 169.
constexpr Tap kIn{200, 100};
constexpr Tap kOut{100, 100};

std::vector<Tap> Times(int n, Tap tap) {
    return std::vector<Tap>(static_cast<std::size_t>(n), tap);
}

std::vector<Tap> Join(std::vector<Tap> a, const std::vector<Tap>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BloodToggle : public ::testing::TestWithParam<BloodCase> {};

TEST_P(BloodToggle, TenTapsOnTheBikeTurnTheBloodOverAndReverseTheBike) {
    const BloodCase& c = GetParam();
    const std::filesystem::path file = platform::ExecutableFolder() / "playmenu-test-main.cfg";
    // A file left by an earlier case would satisfy the check for a save below, so it goes first.
    // Removing a file that is not there is no error.
    std::filesystem::remove(file);
    settings.blood = false;
    PlayMenuPage page;
    page.BeginEnter();
    for (Tap t : c.before) {
        page.StylusUp(t.x, t.y);
    }
    // This entrance restarts the tap count but leaves the setting alone: nine taps before and one
    // after make ten, yet the blood stays off, while ten before and ten after turn it on and off
    // again.
    page.BeginEnter();
    for (Tap t : c.after) {
        page.StylusUp(t.x, t.y);
    }
    EXPECT_EQ(settings.blood, c.blood);
    EXPECT_EQ(page.bikeAnimation.Step(), c.blood ? -1 : 1) << "the bike runs backwards while the blood is on";
    if (c.blood) {
        EXPECT_TRUE(std::filesystem::exists(file)) << "a toggle saves the settings";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, BloodToggle,
    ::testing::Values(
        BloodCase{"ten_taps_turn_it_on", {}, Times(10, kIn), true},
        BloodCase{"twenty_turn_it_off_again", Times(10, kIn), Times(10, kIn), false},
        BloodCase{"nine_taps_do_not", {}, Times(9, kIn), false},
        BloodCase{"taps_elsewhere_neither_count_nor_reset",
                  {},
                  Join(Join(Times(5, kIn), Times(3, kOut)), Times(5, kIn)),
                  true},
        BloodCase{"entering_again_restarts_the_count", Times(9, kIn), Times(1, kIn), false},
        BloodCase{"the_corners_count", {}, Join(Times(5, Tap{169, 61}), Times(5, Tap{301, 139})), true},
        BloodCase{"just_outside_does_not",
                  {},
                  Join(Join(Times(5, Tap{168, 61}), Times(5, Tap{302, 139})), Times(5, Tap{200, 140})),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayMenuPageTest, ExtraTracksTabIsEnabledOnlyWhileTheListHoldsATrack) {
    PlayMenuPage page;
    levelList.extraTracks.clear();
    page.BeginEnter();
    EXPECT_FALSE(page.extraTracksTab.enabled);
    EXPECT_EQ(page.extraTracksTab.state, 2) << "shown in its disabled frame";

    levelList.extraTracks.emplace_back(-1);
    EXPECT_FALSE(page.extraTracksTab.enabled) << "only the next entrance looks again";
    page.BeginEnter();
    EXPECT_TRUE(page.extraTracksTab.enabled);
    EXPECT_EQ(page.extraTracksTab.state, 0);
    // The list is global, so the added track must not stay behind for other tests.
    levelList.extraTracks.clear();
}

TEST(PlayMenuPageTest, TabsRiseTopFirstAndLeaveBottomFirst) {
    PlayMenuPage page;
    // The order matches the expected delays below. Leaving gives the first tab 9 and the last 0,
    // so the last one starts moving first; entering runs the other way.
    MenuTabButton* tabs[] = {&page.freeRideTab, &page.championshipTab, &page.bikeAdjustmentTab,
                             &page.extraTracksTab};
    page.BeginLeave();
    std::vector<int> exitDelays;
    for (MenuTabButton* tab : tabs) {
        EXPECT_EQ(tab->phase, TabPhase::WaitingToLeave);
        exitDelays.push_back(tab->exitDelay);
    }
    EXPECT_EQ(exitDelays, (std::vector<int>{9, 6, 3, 0}));
    std::vector<int> enterDelays;
    for (MenuTabButton* tab : tabs) {
        enterDelays.push_back(tab->enterDelay);
    }
    EXPECT_EQ(enterDelays, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(page.header.phase, 3) << "the title slides out with the tabs";
}

}  // namespace
