/*
 * Drives a ScreenApplication frame by frame, without its own loop, to pin down how one screen
 * replaces another. SwitchTo merely records a request; the next frame belongs to the loading icon,
 * and the frame after it leaves the old screen and enters the new one. Screens that write their
 * Enter and Leave calls to a shared log make that order visible. The last test covers the icon
 * file itself, both absent and present.
 */
#include "app/ScreenApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ErrorReporter.h"
#include "app/Screen.h"
#include "platform/Paths.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

class LoggingScreen : public Screen {
  public:
    LoggingScreen(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}

    Screen* switchOnEnter = nullptr;

    // The entry is logged before the optional request is made, so the request is issued from
    // inside the application's own switch.
    void Enter() override {
        log.push_back(name + ".Enter");
        if (switchOnEnter != nullptr) {
            SwitchTo(switchOnEnter);
        }
    }
    void Leave() override { log.push_back(name + ".Leave"); }

  private:
    std::string name;
    std::vector<std::string>& log;
};

FrameConfig TestConfig() {
    FrameConfig config;
    config.title = L"Kavrok Test";
    config.framesPerSecond = 12;
    return config;
}

class ScreenSwitch : public ::testing::Test {
  protected:
    // A screen reaches the application through this pointer; SwitchTo has no effect on a screen
    // that was not given one.
    ScreenSwitch() {
        backBuffer.CreateSurface(0, 320, 240);
        for (LoggingScreen* screen : {&a, &b, &c}) {
            screen->SetApplication(&app);
        }
    }

    // One frame of the application; returns what the screens did in it.
    std::vector<std::string> Frame() {
        // Clearing first means the result holds this frame's calls alone.
        log.clear();
        EXPECT_EQ(app.RenderFrame(backBuffer, 0), S_OK);
        return log;
    }

    using Log = std::vector<std::string>;
    // Declared before the screens because they keep a reference to it and it has to outlive them.
    std::vector<std::string> log;
    ScreenApplication app{TestConfig()};
    CGapiSurface backBuffer;
    LoggingScreen a{"a", log};
    LoggingScreen b{"b", log};
    LoggingScreen c{"c", log};
};

TEST_F(ScreenSwitch, TakesTwoFramesAndTheLastRequestWins) {
    EXPECT_EQ(Frame(), Log{});  // nothing to show yet
    EXPECT_EQ(app.CurrentScreen(), nullptr);

    a.SwitchTo(&b);
    a.SwitchTo(&c);
    EXPECT_EQ(Frame(), Log{});  // the loading icon's frame
    EXPECT_TRUE(app.SwitchInProgress());
    EXPECT_EQ(app.CurrentScreen(), nullptr);
    EXPECT_EQ(Frame(), Log{"c.Enter"});  // b was never entered
    EXPECT_FALSE(app.SwitchInProgress());
    EXPECT_EQ(app.CurrentScreen(), &c);
    EXPECT_EQ(app.PendingScreen(), nullptr);
    EXPECT_EQ(Frame(), Log{});

    c.SwitchTo(&a);
    EXPECT_EQ(Frame(), Log{});
    // The target is read when the switch is carried out, not when it begins: a was requested, b
    // replaces it during the icon's frame, and a is never entered. The caller need not be the
    // current screen.
    b.SwitchTo(&b);  // a request during the icon's frame still counts
    EXPECT_EQ(Frame(), (Log{"c.Leave", "b.Enter"}));
    EXPECT_EQ(app.CurrentScreen(), &b);
}

TEST_F(ScreenSwitch, SwitchingToTheCurrentScreenEntersItAgain) {
    a.SwitchTo(&a);
    Frame();
    Frame();
    b.SwitchTo(&a);
    EXPECT_EQ(Frame(), Log{});
    // Being current already is no shortcut; the screen gets a full Leave and Enter, so it can be
    // used to restart it.
    EXPECT_EQ(Frame(), (Log{"a.Leave", "a.Enter"}));
}

TEST_F(ScreenSwitch, RequestMadeWhileEnteringIsKeptForTheNextSwitch) {
    a.switchOnEnter = &b;
    a.SwitchTo(&a);
    Frame();
    EXPECT_EQ(Frame(), Log{"a.Enter"});
    EXPECT_EQ(app.CurrentScreen(), &a);
    // The pending screen must not be cleared after Enter returns, or the request for b made inside
    // it would be lost. It then takes the usual two frames.
    EXPECT_EQ(app.PendingScreen(), &b);
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Frame(), (Log{"a.Leave", "b.Enter"}));
}

TEST(ScreenWithoutApplication, SwitchToDoesNothing) {
    std::vector<std::string> log;
    LoggingScreen lonely("lonely", log);
    lonely.SwitchTo(&lonely);
    EXPECT_EQ(lonely.Application(), nullptr);
}

// The loading icon comes from the game folder; without it the switch goes on and the reporter has the error.
TEST(LoadingIcon, IsLoadedWithItsColourKeyOrReportedMissing) {
    const std::filesystem::path gui = platform::ExecutableFolder() / "gui";
    // Clears leftovers of an earlier run, which would make the icon seem present. This deletes the
    // whole gui folder beside the test executable.
    std::filesystem::remove_all(gui);
    CGapiSurface backBuffer;
    backBuffer.CreateSurface(0, 320, 240);
    std::vector<std::string> log;
    {
        // This is the shared reporter, which keeps its first error, so the text expected below
        // requires that no different error was reported earlier in the process.
        ErrorReporter& reporter = errorReporter;
        ScreenApplication app(TestConfig());
        LoggingScreen target("t", log);
        target.SetApplication(&app);
        target.SwitchTo(&target);
        app.RenderFrame(backBuffer, 0);
        app.RenderFrame(backBuffer, 0);
        EXPECT_EQ(app.CurrentScreen(), &target);
        ASSERT_TRUE(reporter.HasError());
        EXPECT_EQ(std::wstring(reporter.FirstLine()), L"Bitmap gui/loadingicon.png not found");
    }

    std::filesystem::create_directories(gui);
    // Needs ImageMagick's convert on the path. It draws an 80x80 magenta image with a green square
    // over pixels 20 to 59; the single quotes keep the shell from interpreting the # signs and any
    // spaces in the path.
    const std::string command =
        "convert -size 80x80 xc:'#ff00ff' -fill '#00ff00' -draw 'rectangle 20,20 59,59' '" +
        (gui / "loadingicon.png").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Built after the file exists. A single frame is enough here, as the icon has to be loaded by
    // the end of its own frame.
    ScreenApplication app(TestConfig());
    LoggingScreen target("t", log);
    target.SetApplication(&app);
    target.SwitchTo(&target);
    app.RenderFrame(backBuffer, 0);
    EXPECT_EQ(app.LoadingIcon().GetWidth(), 80u);
    EXPECT_TRUE(app.LoadingIcon().HasColorKey());
    EXPECT_EQ(app.LoadingIcon().GetColorKey(), GAPI_COLORKEY);
    std::filesystem::remove_all(gui);
}

}  // namespace
