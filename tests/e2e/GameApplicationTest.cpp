// The application's own work, without running the frame: input routing, the error box in place of every
// screen, the frame rate after the intro.

#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "sound/SoundManager.h"
#include "support/GameData.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"application-test-main.cfg"));

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(platform::ExecutableFolder()));

namespace {

FrameConfig Config() {
    FrameConfig config;
    config.instance = platform::GetInstanceHandle();
    config.title = L"Kavrok";
    config.framesPerSecond = GameApplication::kIntroFramesPerSecond;
    return config;
}

// Counts what reaches it.
class CountingScreen : public Screen {
  public:
    void Frame(CGapiSurface&, DWORD) override { ++frames; }
    void StylusDown(int, int) override { ++presses; }
    void StylusUp(int, int) override { ++releases; }
    void KeyDown(int) override { ++keys; }
    int frames = 0;
    int presses = 0;
    int releases = 0;
    int keys = 0;
};

GapiKeyList Arrows() {
    GapiKeyList keys;
    keys.vkUp = VK_UP;
    keys.vkDown = VK_DOWN;
    keys.vkLeft = VK_LEFT;
    keys.vkRight = VK_RIGHT;
    return keys;
}

// Runs the two-frame switch to screen.
void ShowScreen(GameApplication& app, Screen& screen, CGapiSurface& backBuffer) {
    app.SetPendingScreen(&screen);
    app.RenderFrame(backBuffer, 0);
    app.RenderFrame(backBuffer, 0);
}

// Every case shares the one error reporter, so the error of the last case stays: this is the order they run.
TEST(GameApplicationTest, InputGoesToTheScreenShownAndAlwaysToTheInputState) {
    GameApplication app(Config());
    app.OnKeyDown(VK_UP, Arrows());
    EXPECT_TRUE(keyListState.Up()) << "with no screen, the key still reaches the key-list state";
    app.OnKeyUp(VK_UP, Arrows());
    EXPECT_FALSE(keyListState.Up());

    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    CountingScreen screen;
    ShowScreen(app, screen, backBuffer);
    ASSERT_EQ(app.CurrentScreen(), &screen);
    app.OnStylusDown(10, 10);
    app.OnStylusMove(12, 10);         // a drag is a stream of presses
    app.OnStylusDoubleClick(12, 10);  // and a double tap one more
    app.OnStylusUp(12, 10);
    app.OnKeyDown(VK_LEFT, Arrows());
    EXPECT_EQ(screen.presses, 3);
    EXPECT_EQ(screen.releases, 1);
    EXPECT_EQ(screen.keys, 1);
    EXPECT_TRUE(inputState.LeanBackward()) << "the key list's left leans back";
    app.OnKeyUp(VK_LEFT, Arrows());
    app.RenderFrame(backBuffer, 0);
    EXPECT_EQ(screen.frames, 2) << "the screen draws on the frame it is entered and on every one after";
    EXPECT_FALSE(app.IsQuitRequested());
}

TEST(GameApplicationTest, IntroFinishedRaisesTheFrameRate) {
    GameApplication app(Config());
    EXPECT_EQ(app.FramesPerSecond(), 12u);
    app.RaiseFrameRate();
    EXPECT_EQ(app.FramesPerSecond(), 20u);
}

TEST(GameApplicationTest, ErrorBoxReplacesEveryScreenAndAnyPressQuits) {
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    CountingScreen screen;
    GameApplication keyApp(Config());
    GameApplication tapApp(Config());
    ShowScreen(keyApp, screen, backBuffer);
    ASSERT_EQ(screen.frames, 1);

    errorReporter.SetError(L"first line", L"second line");
    backBuffer.FillRect(nullptr, 0, 0, nullptr);
    keyApp.RenderFrame(backBuffer, 0);
    EXPECT_EQ(screen.frames, 1) << "no more frames for the screen";
    COLORREF centre = 0;
    backBuffer.GetPixel(160, 120, &centre);
    EXPECT_NE(centre, 0u) << "the error box is drawn";

    keyApp.OnKeyUp(VK_UP, Arrows());
    EXPECT_FALSE(keyApp.IsQuitRequested()) << "a release does not quit";
    keyApp.OnKeyDown(VK_UP, Arrows());
    EXPECT_TRUE(keyApp.IsQuitRequested());
    EXPECT_EQ(screen.keys, 1) << "the screen still hears the key";
    tapApp.OnStylusDown(5, 5);
    EXPECT_TRUE(tapApp.IsQuitRequested());
}

}  // namespace
