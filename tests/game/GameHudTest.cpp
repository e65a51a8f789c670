/*
 * Drives the in-game overlay with taps, keys and drawn frames, and checks the events it sends, the
 * highlighted entry, the sliding menu and the crash picture. MenuLog is bound to the overlay's
 * four events and only writes them down, so nothing closes the menu unless a test does it. Each
 * test gets a new GameHud and log, but settings and inputState are global and carry over, so tests
 * set the values they depend on first. Slides advance only when DrawMenu is called.
 */
#include "game/GameHud.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ErrorReporter.h"
#include "core/EventListener.h"
#include "drawkit/CGapiSurface.h"
#include "game/InputState.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

// What the game screen would do with the overlay's events, written down in order.
struct MenuLog : EventListener {
    // Each handler adds its word and a space, so the text shows order and repeats, and an empty
    // text means that no event came.
    void Opened() { text += "open "; }
    void Continue() { text += "continue "; }
    void Restart() { text += "restart "; }
    void Quit() { text += "quit "; }
    std::string text;
};

class GameHudTest : public ::testing::Test {
  protected:
    // The menu background gets a surface of 100 by 120 here, with no picture loaded from a file.
    // The slide test's start at x -100 is one such width left of the screen.
    void SetUp() override {
        hud.menu.background.Surface().CreateSurface(0, 100, 120);
        hud.menuOpenedEvent.Bind(&log, &MenuLog::Opened);
        hud.menu.continueEvent.Bind(&log, &MenuLog::Continue);
        hud.menu.restartEvent.Bind(&log, &MenuLog::Restart);
        hud.menu.quitEvent.Bind(&log, &MenuLog::Quit);
    }

    // A tap: pressed and lifted at the same place.
    std::string Tap(int x, int y) {
        // Cleared first, so the result holds the events of this tap alone.
        log.text.clear();
        hud.StylusDown(x, y);
        hud.StylusUp(x, y);
        return log.text;
    }

    GameHud hud;
    MenuLog log;
};

TEST_F(GameHudTest, LeftHandedTapsOpenTheMenuAndChooseItsEntries) {
    settings.right_handed = false;
    EXPECT_EQ(Tap(200, 60), "") << "the steering side";
    EXPECT_EQ(Tap(100, 30), "open ");
    EXPECT_TRUE(hud.menuVisible);
    // State 0 is a menu still sliding in: no frame has been drawn since it opened.
    EXPECT_EQ(hud.menu.CurrentSlide().state, 0);

    struct Case {
        int x, y;
        const char* events;
    };
    // All these taps go to the same open menu, as the log does not close it on Continue. Heights
    // 60, 80 and 120 hit the entries; 70 and 90 are borders between rows, and 40 and 140 lie
    // outside the rows, so they continue. Height 100, between Restart and Quit, gives no event.
    // Quit comes last because it starts the slide out.
    const Case cases[] = {
        {100, 60, "continue "}, {100, 80, "restart "},   {100, 100, ""},
        {200, 60, ""},          {100, 70, "continue "},  {100, 90, "continue "},
        {100, 40, "continue "}, {139, 140, "continue "}, {100, 120, "quit "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Tap(c.x, c.y), c.events);
    }
    EXPECT_EQ(hud.menu.CurrentSlide().state, 2) << "quit slides the menu out";
}

TEST_F(GameHudTest, RightHandedTapsOpenFromTheRightAndChooseOnTheLeft) {
    settings.right_handed = true;
    EXPECT_EQ(Tap(100, 60), "") << "menu closed: the left side steers";
    EXPECT_EQ(Tap(140, 60), "") << "x 140 belongs to neither side";
    EXPECT_EQ(Tap(141, 60), "open ");
    EXPECT_EQ(Tap(100, 80), "restart ");
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    // Frames are drawn until the menu has arrived (state 1), so that the return to state 0 below
    // proves that the second opening started a new slide. The limit of ten makes a menu that never
    // arrives fail the assertion instead of looping for ever.
    for (int frame = 0; frame < 10 && hud.menu.CurrentSlide().state != 1; ++frame) {
        hud.menu.DrawMenu(target);
    }
    ASSERT_EQ(hud.menu.CurrentSlide().state, 1);
    EXPECT_EQ(Tap(200, 60), "open ") << "a tap on the right opens the menu again";
    EXPECT_EQ(hud.menu.CurrentSlide().state, 0);
    // The setting outlives this test, so it goes back to left-handed for whatever runs next.
    settings.right_handed = false;
}

TEST_F(GameHudTest, DraggingMovesTheHighlightAndLiftingOutsideTheRowsContinues) {
    settings.right_handed = false;
    Tap(100, 30);
    // The borders 50, 70, 90 and 130 belong to no row, while one pixel further inside does: 69 is
    // still entry 0 and 71 already entry 1. Height 105 highlights nothing, and the row from 111 to
    // 129 has index 3, not 2.
    const struct {
        int y, highlight;
    } rows[] = {{50, -1}, {51, 0},   {69, 0},  {70, -1}, {71, 1},  {89, 1},
                {90, -1}, {105, -1}, {111, 3}, {129, 3}, {130, -1}};
    // Repeated StylusDown calls with no lift between them stand for a drag.
    for (const auto& row : rows) {
        hud.StylusDown(100, row.y);
        EXPECT_EQ(hud.menu.highlight, row.highlight) << row.y;
    }
    hud.StylusDown(100, 60);
    hud.StylusDown(150, 80);  // right of the menu: not passed on
    // Height 80 would be entry 1 inside the menu, so a highlight still at 0 shows that the second
    // point was ignored.
    EXPECT_EQ(hud.menu.highlight, 0);
    log.text.clear();
    // The lift at height 140 is below the last row, which ends before 130.
    hud.StylusUp(100, 140);
    EXPECT_EQ(log.text, "continue ");
    EXPECT_EQ(hud.menu.highlight, -1);
}

// Keys: Escape (or Return, a gamepad's Start) opens the menu with Continue highlighted, Up and Down move the
// highlight, a choose key takes the entry as a tap on its row does, a back key continues.
TEST_F(GameHudTest, KeysOpenTheMenuAndChooseItsEntries) {
    constexpr int kUp = 0x26, kDown = 0x28, kReturn = 0x0D, kEscape = 0x1B;
    // No key may count as a steering key here, or Return would not open the menu.
    inputState.codes = {};
    const auto key = [this](int code) {
        log.text.clear();
        hud.KeyDown(code);
        return log.text;
    };
    // The log does not close the menu, so this must run between rounds; otherwise the next Escape
    // would continue instead of opening.
    const auto closed = [this] {
        hud.menuVisible = false;  // as the game screen does on Continue
        hud.menu.highlight = InGameMenu::kNone;
    };
    EXPECT_EQ(key(kDown), "") << "the arrows steer while the menu is closed";
    EXPECT_EQ(key('Z'), "");
    EXPECT_FALSE(hud.menuVisible);

    EXPECT_EQ(key(kEscape), "open ");
    EXPECT_TRUE(hud.menuVisible);
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kContinue);
    EXPECT_EQ(key(kEscape), "continue ") << "Escape closes it again";
    closed();

    EXPECT_EQ(key(kReturn), "open ");
    EXPECT_EQ(key(kDown), "");
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kRestart);
    EXPECT_EQ(key(kReturn), "restart ");
    closed();

    EXPECT_EQ(key(kEscape), "open ");
    EXPECT_EQ(key(kUp), "");
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kQuit) << "Up from the first entry wraps to the last";
    EXPECT_EQ(key(kDown), "");
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kContinue);
    // The highlight has wrapped from Quit down to Continue, so one more Up puts it on Quit again
    // for the space key to choose.
    key(kUp);
    EXPECT_EQ(key(' '), "quit ");
    EXPECT_EQ(hud.menu.CurrentSlide().state, 2);
    closed();

    // Opened by a tap, the menu shows no highlight until a key asks for it.
    settings.right_handed = false;
    EXPECT_EQ(Tap(100, 30), "open ");
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kNone);
    EXPECT_EQ(key(kReturn), "") << "the first choose key only shows the highlight";
    EXPECT_EQ(hud.menu.highlight, InGameMenu::kContinue);
    EXPECT_EQ(key('X'), "continue ");
    closed();
}

TEST_F(GameHudTest, AKeyThatSteersTheRideDoesNotOpenTheMenu) {
    constexpr int kReturn = 0x0D, kEscape = 0x1B;
    inputState.codes = {0, 0, kReturn, 0};  // Return accelerates
    hud.KeyDown(kReturn);
    EXPECT_FALSE(hud.menuVisible);
    hud.KeyDown(kEscape);
    EXPECT_TRUE(hud.menuVisible) << "Escape still opens it";
    // Emptied again because the key codes are global and would change what Return does in later
    // tests.
    inputState.codes = {};
}

TEST_F(GameHudTest, MenuSlidesInFromJustOutsideTheLeftEdge) {
    hud.menu.Open();
    EXPECT_EQ(hud.menu.CurrentSlide().x, -100);
    EXPECT_EQ(hud.menu.CurrentSlide().velocity, 40);
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    std::vector<int> positions;
    for (int frame = 0; frame < 5; ++frame) {
        hud.menu.DrawMenu(target);
        positions.push_back(hud.menu.CurrentSlide().x);
    }
    // The velocity of 40 falls by 10 each frame: -100 + 40 = -60, then + 30, + 20 and + 10 reach
    // 0. The fifth frame shows that the menu stays there.
    EXPECT_EQ(positions, (std::vector<int>{-60, -30, -10, 0, 0}));
    EXPECT_EQ(hud.menu.CurrentSlide().state, 1);
    EXPECT_EQ(hud.menu.CurrentSlide().velocity, 0);
}

TEST_F(GameHudTest, CrashCountPicksItsPictureAndStopsAtFour) {
    CGapiSurface target;
    target.CreateSurface(0, 320, 240);
    // Each picture gets its own colour, from 0x08 to 0x28, so a single pixel tells which one was
    // drawn.
    for (int i = 0; i < 5; ++i) {
        hud.crashImages[static_cast<std::size_t>(i)].CreateSurface(0, 8, 8);
        hud.crashImages[static_cast<std::size_t>(i)].FillRect(nullptr, static_cast<COLORREF>(0x08 * (i + 1)),
                                                              0, nullptr);
    }
    // Six rounds for five pictures: the last two both expect count 4 and colour 0x28, which shows
    // that the count stops at the last picture. Each round draws before it adds a crash, so the
    // first one checks a count of 0.
    for (int crash = 0; crash < 6; ++crash) {
        hud.Draw(target);
        COLORREF c = 0;
        target.GetPixel(0, 0, &c);
        const int shown = crash < 4 ? crash : 4;
        EXPECT_EQ(hud.crashCount, shown);
        EXPECT_EQ(c, static_cast<COLORREF>(0x08 * (shown + 1))) << "crash " << crash;
        hud.AddCrash();
    }
    hud.ResetCrashCount();
    EXPECT_EQ(hud.crashCount, 0);
}

}  // namespace
