/*
 * Checks how the level choice page turns progress into text, cell shading and reactions to taps
 * and keys. Progress lives in the global levelList and the race in hand in the page's stage and
 * retries, so each case sets these first and then calls SetMode, DrawOverlay or the input methods.
 * The grid has three cells for each stage, and levelList.level is the highest open stage counted
 * from 0. Opened tracks are read from the level intro page, and stored progress is read back from
 * a config file made for this process.
 */
#include "menus/LevelChoicePage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "menus/LevelIntroPage.h"
#include "menus/MenuSwitcher.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"levelchoice-test-settings.cfg"));

namespace {

namespace fs = std::filesystem;

// The progress file of the level list, one per test program run, removed afterwards.
class LevelChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id gives each run its own progress file, so runs at the same time do not
        // overwrite each other.
        configName = L"levelchoice-" + std::to_wstring(::getpid()) + L".cfg";
        levelList.configPath = configName;
        levelList.level = 0;
        levelList.moon = 0;
        levelList.extraTracks.clear();
    }
    // Not every case writes the file; removing one that is missing is no error for fs::remove.
    void TearDown() override { fs::remove(platform::ExecutableFolder() / fs::path(configName)); }

    std::vector<std::wstring> Shown() const {
        const GuiTextList& box = menus.levelChoice.infoBox;
        // Only the first count entries belong to the current text.
        return std::vector<std::wstring>(box.lines.begin(), box.lines.begin() + box.count);
    }

    int StoredLevel() {
        // A fresh ConfigFile, so the value comes from the stored file and not from levelList in
        // memory.
        ConfigFile file;
        file.Load(configName);
        return file.GetInt("level");
    }

    std::wstring configName;
    MenuSwitcher menus;
    LevelChoicePage& page = menus.levelChoice;
};

using TextLines = std::vector<std::wstring>;

const TextLines kChooseStage = {L"* Championship *",  L"",     L"Please choose in", L"which stage",
                                L"you would like to", L"race."};
// The same text with a hint added, shown while some stage is still locked, that is below level 4.
const TextLines kChooseStageLocked = {L"* Championship *",
                                      L"",
                                      L"Please choose in",
                                      L"which stage",
                                      L"you would like to",
                                      L"race.",
                                      L"",
                                      L"Complete the last",
                                      L"available stage",
                                      L"to unlock the",
                                      L"next.",
                                      L"",
                                      L"        Good luck!"};
const TextLines kUnlocked = {L"* Championship *",   L"",
                             L"Congratulations!",   L"you have unlocked",
                             L"the next stage!",    L"",
                             L"Continue the",       L"championship now",
                             L"or go and practice", L"in \"free ride\"."};
const TextLines kMagnificent = {
    L"* Championship *",  L"",           L"Magnificent!",        L"You have unlocked",
    L"the secret track.", L"Go back to", L"\"extra tracks\" to", L"play it."};
// For a finished stage that opens nothing new.
const TextLines kShort = {L"* Championship *", L"", L"Congratulations!"};
// The retries line is passed in because its wording changes: 1 is "retry", while 0 and 3 are
// "retries".
TextLines NextRace(const wchar_t* retriesLine) {
    return {L"* Championship *", L"", L"Congratulations!", L"Tap one of the", L"screens for the",
            L"next race.",       L"", retriesLine};
}
const TextLines kFreeRide = {
    L"* Free Ride *", L"",     L"Choose a track", L"to practice.", L"", L"you can unlock", L"stages in the",
    L"championship",  L"mode."};

// Stage -1 means that none is chosen yet, and a multiple of 3 from 3 on means that a stage was
// just completed. With level 1 and stage 6 the level rises to 2; 6 is 3 * 2, so the next stage was
// opened and retries return to 3. With level 3 and stage 3 the level rises to 4, but the text
// stays short and the retries stay. Level 4 is the top, and stage 15 there sets moon and adds one
// extra track.
TEST_F(LevelChoiceTest, SetModeWritesTheTextAndAppliesTheProgress) {
    struct Case {
        const char* name;
        int level;
        bool championship;
        int stage;
        int retries;
        TextLines lines;
        int levelAfter;
        int retriesAfter;
        int moonAfter;
    };
    const std::vector<Case> cases = {
        {"choose, stages locked", 2, true, -1, 0, kChooseStageLocked, 2, 0, 0},
        {"choose, all open", 4, true, -1, 0, kChooseStage, 4, 0, 0},
        {"next race, three retries", 1, true, 4, 3, NextRace(L"3 retries left"), 1, 3, 0},
        {"next race, one retry", 1, true, 5, 1, NextRace(L"1 retry left"), 1, 1, 0},
        {"next race, none left", 0, true, 2, 0, NextRace(L"0 retries left"), 0, 0, 0},
        {"stage done, next opens", 1, true, 6, 1, kUnlocked, 2, 3, 0},
        {"earlier stage done again", 3, true, 3, 1, kShort, 4, 1, 0},
        {"earlier stage done, all open", 4, true, 6, 2, kShort, 4, 2, 0},
        {"last stage done", 4, true, 15, 2, kMagnificent, 4, 2, 1},
        {"free ride", 0, false, -1, 0, kFreeRide, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetMode may raise the level, set moon and add a track, so all three are set again for
        // each case.
        levelList.level = c.level;
        levelList.moon = 0;
        levelList.extraTracks.clear();
        page.retries = c.retries;
        // Any value other than -1 will do, to show that SetMode clears the highlight.
        page.highlight = 7;
        page.SetMode(c.championship, c.stage);
        EXPECT_EQ(Shown(), c.lines);
        EXPECT_EQ(levelList.level, c.levelAfter);
        EXPECT_EQ(page.retries, c.retriesAfter);
        EXPECT_EQ(levelList.moon, c.moonAfter);
        EXPECT_EQ(levelList.extraTracks.size(), static_cast<std::size_t>(c.moonAfter));
        EXPECT_EQ(page.stage, c.stage);
        EXPECT_EQ(page.championship, c.championship);
        EXPECT_EQ(page.highlight, -1);
    }
}

// Each completed stage is in the file as soon as SetMode returns. The level goes 0, 1, 2 with the
// two wins, and stage 4, which is not a multiple of 3, leaves it at 2.
TEST_F(LevelChoiceTest, CompletedStagesAreStoredAtOnce) {
    levelList.level = 0;
    page.SetMode(true, 3);
    EXPECT_EQ(StoredLevel(), 1);
    page.SetMode(true, 3);  // the same stage won again still counts
    EXPECT_EQ(StoredLevel(), 2);
    page.SetMode(true, 4);  // a race inside a stage stores nothing
    EXPECT_EQ(StoredLevel(), 2);
}

// White as it reads back from a 16-bit surface, for comparing with cells that were left alone.
constexpr COLORREF kWhite = Gapi565ToRgb(GapiRgbTo565(0xffffff));

// A white picture under the grid shows which cells the page darkened or lit.
class LevelChoiceGridTest : public LevelChoiceTest {
  protected:
    void SetUp() override {
        // The base part has to run too, as it resets the progress and names the config file.
        LevelChoiceTest::SetUp();
        surface.CreateSurface(0, 320, 240);
        surface.FillRect(nullptr, 0xffffff, 0, nullptr);
        reference.CreateSurface(0, 1, 1);
    }

    // The colour of the middle of cell k.
    COLORREF Centre(int k) {
        const RECT r = LevelChoicePage::CellRect(k);
        COLORREF colour = 0;
        // The middle is well away from the borders, so a neighbouring cell cannot affect the
        // sample.
        surface.GetPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2, &colour);
        return colour;
    }

    // Gets the expected colour by blending black over one white pixel with the drawing library
    // itself, so its rounding is the same as on the page.
    COLORREF DarkenedWhite(DWORD opacity) {
        reference.FillRect(nullptr, 0xffffff, 0, nullptr);
        const GapiBltEffects fx{0, opacity};
        reference.FillRect(nullptr, 0, FILLRECT_OPACITY, &fx);
        COLORREF colour = 0;
        reference.GetPixel(0, 0, &colour);
        return colour;
    }

    CGapiSurface surface;
    CGapiSurface reference;
};

// Free ride opens all cells up to the level: level 2 gives 0 to 8. Choosing a championship stage
// opens only the first cell of each open stage, here 0, 3 and 6. During a race the three cells of
// its own stage stay open, so stage 5 gives 3 to 5, and after stage 15 none does.
TEST_F(LevelChoiceGridTest, LockedCellsAreHalfDarkened) {
    struct Case {
        const char* name;
        int level;
        bool championship;
        int stage;
        std::vector<int> open;
    };
    const std::vector<Case> cases = {
        {"free ride, first stage", 0, false, -1, {0, 1, 2}},
        {"free ride, three stages", 2, false, -1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"championship start, first stage", 0, true, -1, {0}},
        {"championship start, three stages", 2, true, -1, {0, 3, 6}},
        {"second stage in progress", 1, true, 5, {3, 4, 5}},
        {"all stages won", 4, true, 15, {}},
    };
    // Darkening is opacity * 128 / 255 in whole numbers, so 260 gives 33280 / 255 = 130, the value
    // expected below.
    page.opacity = 260;  // at rest after the fade
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        surface.FillRect(nullptr, 0xffffff, 0, nullptr);
        levelList.level = c.level;
        // The fields are set directly, because SetMode with a completed stage such as 15 would
        // also change the progress.
        page.championship = c.championship;
        page.stage = c.stage;
        page.highlight = -1;
        page.DrawOverlay(surface);
        for (int k = 0; k < LevelChoicePage::kCells; ++k) {
            const bool open = std::find(c.open.begin(), c.open.end(), k) != c.open.end();
            if (open && k == c.stage) {
                continue;  // the race in progress is lit, below
            }
            EXPECT_EQ(Centre(k), open ? kWhite : DarkenedWhite(130)) << "cell " << k;
        }
    }
}

// Cell 14 is locked at level 0. The page opacities 0, 20, 140 and 240 give darkening of 0, 10, 70
// and 120, each rounded down.
TEST_F(LevelChoiceGridTest, DarkeningFollowsThePageFade) {
    levelList.level = 0;
    page.SetMode(false, -1);
    for (int opacity : {0, 20, 140, 240}) {
        SCOPED_TRACE(opacity);
        surface.FillRect(nullptr, 0xffffff, 0, nullptr);
        page.opacity = opacity;
        page.DrawOverlay(surface);
        EXPECT_EQ(Centre(14), DarkenedWhite(static_cast<DWORD>(opacity * 128 / 255)));
    }
}

// The opacity starts at 128 and moves by 20 for each drawn frame, turning round at 168 and at 48.
TEST_F(LevelChoiceGridTest, RaceInProgressPulses) {
    levelList.level = 1;
    page.SetMode(true, 4);
    page.opacity = 255;
    // Opacities of the highlight frame by frame: up to 168, down to 48, up again.
    const std::vector<int> expected = {128, 148, 168, 148, 128, 108, 88, 68, 48, 68, 88};
    std::vector<int> seen;
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        // Read before DrawOverlay, which uses this value and then moves it on for the next frame.
        seen.push_back(page.pulseOpacity);
        // On black the darkening of locked cells cannot be seen, so only the lit cell can change a
        // pixel.
        surface.FillRect(nullptr, 0, 0, nullptr);
        page.DrawOverlay(surface);
    }
    EXPECT_EQ(seen, expected);
    // SetMode had cleared the highlight; drawing sets it to the race in progress.
    EXPECT_EQ(page.highlight, 4);
    // The lit cell is drawn over black at the opacity of its frame; its neighbours stay black.
    COLORREF colour = 0;
    const RECT cell = LevelChoicePage::CellRect(4);
    surface.GetPixel(cell.left, cell.top, &colour);
    EXPECT_NE(colour, 0u);
    // Just past the cell's right edge, so this fails if the lit area spills over.
    surface.GetPixel(cell.right + 1, cell.top, &colour);
    EXPECT_EQ(colour, 0u);
}

// Taps on the grid: which cell opens the level intro with which track and mode.
TEST_F(LevelChoiceTest, TapsOpenTheLevelIntro) {
    struct Case {
        const char* name;
        int level;
        bool championship;
        int stage;
        int retries;
        int x, y;
        int trackAfter;  // -1: the level intro was not set up
        int modeAfter;
        int stageAfter;
        int retriesAfter;
    };
    // Neighbouring cells in a row are 56 pixels apart, and the track number is the cell plus 1. A
    // tap at c0.left + 60 is 4 pixels into cell 1 and opens track 2; c4.left - 56 + 5 is in cell 3
    // and opens track 4. The right and bottom edges still belong to a cell, while right + 2 is in
    // the gap.
    const RECT c0 = LevelChoicePage::CellRect(0);
    const RECT c4 = LevelChoicePage::CellRect(4);
    const RECT c5 = LevelChoicePage::CellRect(5);
    // The intro's mode is -1 for free ride and equals the retries in the championship. Starting a
    // stage sets stage to the tapped cell and retries to 3; a race in progress keeps its own.
    const std::vector<Case> cases = {
        {"free ride, open cell", 0, false, -1, 0, c0.left + 60, c0.top + 5, 2, -1, -1, 0},
        {"free ride, cell edge", 0, false, -1, 0, c0.right, c0.bottom, 1, -1, -1, 0},
        {"free ride, between cells", 0, false, -1, 0, c0.right + 2, c0.top + 5, -1, 0, -1, 0},
        {"free ride, locked cell", 0, false, -1, 0, c4.left + 5, c4.top + 5, -1, 0, -1, 0},
        {"championship starts a stage", 1, true, -1, 0, c4.left - 56 + 5, c4.top + 5, 4, 3, 3, 3},
        {"championship, not a first race", 1, true, -1, 0, c4.left + 5, c4.top + 5, -1, 0, -1, 0},
        {"race in progress, its cell", 1, true, 4, 2, c4.left + 5, c4.top + 5, 5, 2, 4, 2},
        {"race in progress, other cell", 1, true, 4, 2, c5.left + 5, c5.top + 5, -1, 0, 4, 2},
        {"all won", 4, true, 15, 2, c0.left + 5, c0.top + 5, -1, 0, 15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelList.level = c.level;
        page.championship = c.championship;
        page.stage = c.stage;
        page.retries = c.retries;
        // A tap that opens nothing leaves these two values as they are, which the table expects as
        // -1 and 0.
        menus.levelIntro.track.trackNumber = -1;
        menus.levelIntro.mode = 0;
        page.StylusDown(c.x, c.y);
        page.StylusUp(c.x, c.y);
        EXPECT_EQ(menus.levelIntro.track.trackNumber, c.trackAfter);
        EXPECT_EQ(menus.levelIntro.mode, c.modeAfter);
        EXPECT_EQ(page.stage, c.stageAfter);
        EXPECT_EQ(page.retries, c.retriesAfter);
        if (c.trackAfter != -1) {
            // Checked only for taps that open a track, since the others make no switch.
            EXPECT_EQ(menus.Current(), &menus.levelIntro);
        }
        EXPECT_EQ(page.highlight, -1);
    }
}

// Outside a race, a press on a locked cell also takes away the highlight that an earlier press
// left on an open one.
TEST_F(LevelChoiceTest, PressLightsOnlyAnOpenCellAndNothingDuringARace) {
    levelList.level = 0;
    page.SetMode(false, -1);
    const RECT open = LevelChoicePage::CellRect(2);
    const RECT locked = LevelChoicePage::CellRect(3);
    page.StylusDown(open.left + 1, open.top + 1);
    EXPECT_EQ(page.highlight, 2);
    page.StylusDown(locked.left + 1, locked.top + 1);
    EXPECT_EQ(page.highlight, -1);

    // During a championship race even the back button gets no press.
    page.SetMode(true, 1);
    // Set by hand because nothing is drawn here. StylusDown has to return before it changes either
    // the highlight or the button.
    page.highlight = 1;
    page.backButton.state = 0;
    page.StylusDown(5, 215);
    EXPECT_EQ(page.highlight, 1);
    EXPECT_EQ(page.backButton.state, 0);
}

// The keys' highlight rests on the cells a tap would open, and a choose key opens them as that tap does.
TEST_F(LevelChoiceTest, TheHighlightMovesOverTheCellsATapOpens) {
    // A row of the grid is one stage, so up and down move by 3 and left and right by 1. The first
    // key only shows the highlight, on the first cell of the list.
    struct Case {
        const char* name;
        int level;
        bool championship;
        int stage;
        std::vector<int> cells;   // that take the highlight, in order
        std::vector<int> arrows;  // pressed after the first key, which only shows the highlight
        int trackOpened;          // by a choose key then; -1 none
    };
    constexpr int kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27;
    // In the first case the keys show cell 0, then go to 3, 4 and 1, which opens track 2. A move
    // with no open cell in its direction leaves the highlight alone: with cells 0, 3 and 6 the
    // last right stays on 3 and opens track 4.
    const std::vector<Case> cases = {
        {"free ride, two stages open", 1, false, -1, {0, 1, 2, 3, 4, 5}, {kRight, kDown, kRight, kUp}, 2},
        {"free ride, past the grid's edge", 0, false, -1, {0, 1, 2}, {kRight, kRight, kRight, kDown}, 3},
        {"championship, first races", 2, true, -1, {0, 3, 6}, {kDown, kDown, kRight}, 4},
        {"race in progress", 2, true, 4, {4}, {kUp, kLeft}, 5},
        {"all won", 4, true, LevelChoicePage::kFinished, {}, {kDown}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelList.level = c.level;
        page.championship = c.championship;
        page.stage = c.stage;
        page.retries = 2;
        page.BeginEnter();
        std::vector<FocusTarget> targets;
        page.FocusTargets(targets);
        std::vector<int> cells;
        for (const FocusTarget& t : targets) {
            // Targets without an element are grid cells, and their ids are the cell number plus
            // kCellFocusIds. The page's other targets are left out of the comparison.
            if (t.element == nullptr)
                cells.push_back(t.id - LevelChoicePage::kCellFocusIds);
        }
        EXPECT_EQ(cells, c.cells);

        menus.levelIntro.track.trackNumber = -1;
        // The menus keep this between cases, and with it still set the first arrow would already
        // move.
        menus.keyHighlight = false;
        for (int key : c.arrows) {
            page.KeyDown(key);
            page.KeyUp(key);
        }
        // 0x0D is the Enter key, pressed and released like the arrows above.
        page.KeyDown(0x0D);
        page.KeyUp(0x0D);
        // When all is won no cell can take the highlight, so the -1 set above has to remain.
        EXPECT_EQ(menus.levelIntro.track.trackNumber, c.trackOpened);
    }
}

}  // namespace
