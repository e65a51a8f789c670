// The whole program on the headless backend: the real application, screens and pages over the generated game
// data, driven by injected taps and keys as the desktop delivers them.

#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Replay.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessHost.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

namespace fs = std::filesystem;
namespace headless = platform::headless;

// The program's globals in the program's order; progress and settings in a file of the test's own.
ImageLoader imageLoader;
SoundManager soundManager;
Settings settings{L"flow-main.cfg"};
Replay replay;
SoundSample menuClickSound;
SoundSample menuWhooshSound;
InputState inputState;
ErrorReporter errorReporter;
KeyListState keyListState;
LevelList levelList;
Camera camera;

namespace {

constexpr int kMaxFlips = 2000;  // no step of the flow takes anywhere near this long

// The program running on its own thread, as the desktop runs it, until the test ends it.
class GameFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Reset();
        fs::copy_file(platform::ExecutableFolder() / "gui" / ".." / "main.cfg",
                      platform::ExecutableFolder() / "flow-main.cfg", fs::copy_options::overwrite_existing);
        settings.Load();
        levelList.configPath = L"flow-main.cfg";
        soundManager.UseWaveFile(platform::ExecutableFolder() / "flow-sound.wav");
        FrameConfig config;
        config.instance = platform::GetInstanceHandle();
        config.title = L"Kavrok";
        config.framesPerSecond = GameApplication::kIntroFramesPerSecond;
        config.displayOpenFlags = 2;
        config.displayMode = DISPLAY_MODE_LEFT_HAND;
        app = std::make_unique<GameApplication>(config);
        runner = std::thread([this] { result = app->Run(); });
    }

    void TearDown() override {
        if (runner.joinable()) {
            headless::InjectClose();
            runner.join();
        }
    }

    // Runs frames until done holds; false after kMaxFlips frames.
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxFlips; ++i) {
            if (done()) {
                return true;
            }
            headless::WaitForFlips(headless::FlipCount() + 1);
        }
        return done();
    }

    void Tap(int x, int y) {
        headless::InjectButton(x, y, true);
        headless::InjectButton(x, y, false);
        // Input is handled on the main thread: a frame later it has arrived.
        headless::WaitForFlips(headless::FlipCount() + 2);
    }

    MenuSwitcher& Menus() { return app->menu.switcher; }
    bool Shows(Screen* screen) { return app->CurrentScreen() == screen && !app->PendingScreen(); }
    // The page is shown, takes input, and its tab has come to rest.
    bool Settled(GuiMenuScreen& page, MenuTabButton* tab = nullptr) {
        return Shows(&app->menu) && Menus().Current() == &page && Menus().State() == PageSwitcher::kSettled &&
               page.enabled && (tab == nullptr || tab->phase == 4);
    }

    std::unique_ptr<GameApplication> app;
    std::thread runner;
    HRESULT result = E_FAIL;
};

TEST_F(GameFlowTest, FreeRideFromTheMainMenuToTheLevelEndAndOut) {
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
    Tap(160, 120);  // skips the movie
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().mainMenu, &Menus().mainMenu.exitTab); }));
    EXPECT_EQ(app->FramesPerSecond(), GameApplication::kFramesPerSecond);

    Tap(200, 129);  // play
    PlayMenuPage& play = Menus().playMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(play, &play.extraTracksTab); }));
    Tap(80, 149);  // free ride
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
    EXPECT_FALSE(Menus().levelChoice.championship);
    Tap(165, 76);  // track 1
    LevelIntroPage& intro = Menus().levelIntro;
    ASSERT_TRUE(WaitFor([&] { return Settled(intro, &intro.goTab); }));
    EXPECT_EQ(intro.track.trackNumber, 1);
    Tap(262, 212);  // go
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->game); }));

    headless::InjectKey(VK_UP, true);
    headless::WaitForFlips(headless::FlipCount() + 40);
    headless::InjectKey(VK_UP, false);
    Tap(60, 60);  // the menu side of the screen
    EXPECT_TRUE(app->game.hud.menuVisible);
    Tap(50, 120);  // Quit
    LevelEndPage& end = Menus().levelEnd;
    ASSERT_TRUE(WaitFor([&] { return Settled(end, &end.okTab); }));
    EXPECT_EQ(end.rideResult, -1);
    EXPECT_TRUE(end.rideWon) << "a free ride counts as won";
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

}  // namespace
