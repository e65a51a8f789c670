// The whole program on the headless backend: the real application, screens and pages over the generated game
// data, driven by injected taps and keys as the desktop delivers them.

#include "app/GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <thread>

#include "app/ErrorReporter.h"
#include "core/ConfigFile.h"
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
#include "support/GameData.h"
#include "support/OwnFiles.h"
#include "toolkit/ImageLoader.h"
#include "toolkit/MenuSounds.h"

namespace fs = std::filesystem;
namespace headless = platform::headless;

// This program's own files, read before the first case.
testing::Environment* const kOwnSettings =
    testing::AddGlobalTestEnvironment(new support::OwnSettingsFile(L"flow-main.cfg"));

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(platform::ExecutableFolder()));

namespace {

constexpr int kMaxFlips = 2000;  // no step of the flow takes anywhere near this long

// While it lives the frame clock stands still but for the frames Next lets through, one at a time; the
// clock runs by itself again afterwards, whatever the test did.
class SteppedFrames {
  public:
    SteppedFrames() { headless::Clock().SetAutoAdvance(false); }
    ~SteppedFrames() { headless::Clock().SetAutoAdvance(true); }
    SteppedFrames(const SteppedFrames&) = delete;
    SteppedFrames& operator=(const SteppedFrames&) = delete;

    // One frame period on; true once the frame thread waits for the next tick again.
    bool Next(DWORD framesPerSecond) const {
        headless::Clock().Advance((1'000'000 + framesPerSecond - 1) / framesPerSecond);
        return headless::Clock().WaitForSleepers(1, 60000);
    }
};

// The program running on its own thread, as the desktop runs it, until the test ends it.
class GameFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Reset();
        fs::copy_file(platform::ExecutableFolder() / "gui" / ".." / "main.cfg",
                      platform::ExecutableFolder() / "flow-main.cfg", fs::copy_options::overwrite_existing);
        if (startLevel > 0) {
            ConfigFile progress;
            progress.LoadFile(platform::ExecutableFolder() / "flow-main.cfg");
            progress.SetInt("level", startLevel);
            ASSERT_TRUE(progress.SaveFile(platform::ExecutableFolder() / "flow-main.cfg"));
        }
        settings.Load();
        levelList.configPath = L"flow-main.cfg";
        levelList.extraTracks.clear();
        soundManager.UseWaveFile(platform::ExecutableFolder() / "flow-sound.wav");
        Start();
    }

    void Start() {
        FrameConfig config;
        config.instance = platform::GetInstanceHandle();
        config.title = L"Kavrok";
        config.framesPerSecond = GameApplication::kIntroFramesPerSecond;
        config.displayOpenFlags = 2;
        config.displayMode = DISPLAY_MODE_LEFT_HAND;
        app = std::make_unique<GameApplication>(config);
        runner = std::thread([this] { result = app->Run(); });
    }

    // Ends the program as the window system does, and starts it again from nothing but its files.
    void Restart() {
        headless::InjectClose();
        runner.join();
        app.reset();
        headless::Reset();
        levelList.level = 0;
        levelList.moon = 0;
        levelList.extraTracks.clear();
        Start();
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
        // Input is handled on the main thread, which may run far behind the frames on a busy machine: once
        // its message loop waits again both messages are handled, and a whole frame later drawn with.
        EXPECT_TRUE(headless::WaitForIdle()) << "the tap at " << x << ", " << y << " was never handled";
        headless::WaitForFlips(headless::FlipCount() + 2);
    }

    // A key pressed and released, as the desktop delivers it; handled and drawn with as a tap is.
    void Key(int vk) {
        headless::InjectKey(vk, true);
        headless::InjectKey(vk, false);
        EXPECT_TRUE(headless::WaitForIdle()) << "the key " << vk << " was never handled";
        headless::WaitForFlips(headless::FlipCount() + 2);
    }
    void Keys(std::initializer_list<int> vks) {
        for (int vk : vks) Key(vk);
    }

    MenuSwitcher& Menus() { return app->menu.switcher; }

    // From the intro to the level choice in championship mode.
    void OpenChampionship() {
        ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
        Tap(160, 120);
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().mainMenu, &Menus().mainMenu.exitTab); }));
        Tap(200, 129);  // play
        PlayMenuPage& play = Menus().playMenu;
        ASSERT_TRUE(WaitFor([&] { return Settled(play, &play.extraTracksTab); }));
        Tap(80, 169);  // championship
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
        EXPECT_TRUE(Menus().levelChoice.championship);
    }

    // Taps the track's cell and go on its level intro; the ride starts.
    void RideTrack(int trackNumber) {
        const RECT cell = LevelChoicePage::CellRect(trackNumber - 1);
        Tap((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        LevelIntroPage& intro = Menus().levelIntro;
        ASSERT_TRUE(WaitFor([&] { return Settled(intro, &intro.goTab); }));
        ASSERT_EQ(intro.track.trackNumber, trackNumber);
        Tap(262, 212);  // go
        ASSERT_TRUE(WaitFor([&] { return Shows(&app->game); }));
    }

    // Waits for the level end after a ride and taps ok once it has settled.
    LevelEndPage& AwaitLevelEnd() {
        LevelEndPage& end = Menus().levelEnd;
        EXPECT_TRUE(WaitFor([&] { return Settled(end, &end.okTab); }))
            << "ride finished " << app->game.world.finished << ", crashes " << app->game.hud.crashCount;
        return end;
    }

    std::vector<std::wstring> InfoLines() {
        const GuiTextList& box = Menus().levelChoice.infoBox;
        return std::vector<std::wstring>(box.lines.begin(), box.lines.begin() + box.count);
    }
    bool Shows(Screen* screen) { return app->CurrentScreen() == screen && !app->PendingScreen(); }
    // The page is shown, takes input, and its tab has come to rest.
    bool Settled(GuiMenuScreen& page, MenuTabButton* tab = nullptr) {
        return Shows(&app->menu) && Menus().Current() == &page && Menus().State() == PageSwitcher::kSettled &&
               page.enabled && !page.IsFadingIn() && (tab == nullptr || tab->phase == TabPhase::Shown);
    }

    std::unique_ptr<GameApplication> app;
    std::thread runner;
    HRESULT result = E_FAIL;
    int startLevel = 0;  // the championship progress in main.cfg at the start
};

// The last stage open, as a player who has come that far has it.
class LastStageFlowTest : public GameFlowTest {
  protected:
    LastStageFlowTest() { startLevel = LevelList::kLastStage; }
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

// The same road as the test above, with keys alone: any key skips the intro, the arrows move the highlight,
// Return takes it, Escape opens the in-game menu and goes back through the pages.
TEST_F(GameFlowTest, KeysAloneLeadFromTheMainMenuToARideAndBack) {
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
    Key('Q');  // any key skips the movie
    MainMenuPage& main = Menus().mainMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));
    EXPECT_FALSE(Menus().keyHighlight) << "the key went to the intro, not to the menus";

    Key(VK_DOWN);  // shows the highlight on play
    EXPECT_TRUE(Menus().keyHighlight);
    Key(VK_RETURN);
    PlayMenuPage& play = Menus().playMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(play, &play.extraTracksTab); }));
    Key(VK_RETURN);  // free ride, where the highlight starts
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
    EXPECT_FALSE(Menus().levelChoice.championship);
    Key(VK_RIGHT);
    Key(VK_RETURN);  // track 2
    LevelIntroPage& intro = Menus().levelIntro;
    ASSERT_TRUE(WaitFor([&] { return Settled(intro, &intro.goTab); }));
    EXPECT_EQ(intro.track.trackNumber, 2);
    Key(VK_ESCAPE);  // back to the level choice, as the back button goes
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
    Key(VK_RETURN);  // track 1: the highlight starts again on the first cell
    ASSERT_TRUE(WaitFor([&] { return Settled(intro, &intro.goTab); }));
    EXPECT_EQ(intro.track.trackNumber, 1);
    Key(VK_RETURN);  // go, where the highlight starts
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->game); }));

    headless::InjectKey(VK_UP, true);
    headless::WaitForFlips(headless::FlipCount() + 40);
    headless::InjectKey(VK_UP, false);
    Key(VK_ESCAPE);
    EXPECT_TRUE(app->game.hud.menuVisible);
    EXPECT_TRUE(app->game.world.paused) << "the menu pauses the ride as its tap does";
    Key(VK_ESCAPE);
    EXPECT_FALSE(app->game.hud.menuVisible) << "Escape closes it again";
    EXPECT_FALSE(app->game.world.paused);
    Keys({VK_ESCAPE, VK_DOWN, VK_DOWN, VK_RETURN});  // Quit
    LevelEndPage& end = Menus().levelEnd;
    ASSERT_TRUE(WaitFor([&] { return Settled(end, &end.okTab); }));
    EXPECT_EQ(end.rideResult, -1);
    EXPECT_TRUE(end.rideWon);

    Key(VK_RETURN);  // ok, where the highlight starts
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return Settled(play, &play.extraTracksTab); }));
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));

    // The first tap hides the highlight again: the page looks as a player who never pressed a key sees it.
    const headless::Frame highlighted = headless::LastFrame();
    Tap(20, 20);
    EXPECT_FALSE(Menus().keyHighlight);
    headless::WaitForFlips(headless::FlipCount() + 2);
    EXPECT_NE(headless::LastFrame().pixels, highlighted.pixels);
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

// The pages off the road of a ride, with keys: help and credits turn with any key, the options' switches and
// slider, and the key configuration, where a control chosen with Return takes the next key released.
TEST_F(GameFlowTest, KeysTurnTheHelpAndSetTheOptions) {
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
    Tap(160, 120);
    MainMenuPage& main = Menus().mainMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));
    Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // help
    for (HelpPage* page : {&Menus().help1, &Menus().help2, &Menus().help3}) {
        ASSERT_TRUE(WaitFor([&] { return Settled(*page); }));
        Key('H');
    }
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));
    Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // credits: the highlight started again on play
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().credits); }));
    Key(VK_SPACE);
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));

    Keys({VK_DOWN, VK_RETURN});  // options
    OptionsPage& options = Menus().options;
    ASSERT_TRUE(WaitFor([&] {
        return Settled(options, &options.keyConfigTab) && options.soundEffect.phase == TabPhase::Shown;
    }));
    const bool dither = settings.dither;
    const int volume = settings.music_volume;
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});  // the dither switch
    EXPECT_NE(settings.dither, dither);
    Keys({VK_DOWN, VK_LEFT, VK_LEFT});  // the music
    EXPECT_EQ(settings.music_volume, std::max(0, volume - 16));
    Keys({VK_UP, VK_UP, VK_UP, VK_RETURN});  // key configuration
    KeyConfigPage& keys = Menus().keyConfig;
    ASSERT_TRUE(WaitFor([&] { return Settled(keys); }));
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});  // accelerate waits for its key
    EXPECT_TRUE(keys.WaitingForKey());
    Key('W');
    EXPECT_EQ(settings.accelerate_code, 'W');
    EXPECT_EQ(inputState.codes[2], 'W');
    EXPECT_EQ(keys.BindingText(2), L"W");
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return Settled(options, &options.keyConfigTab); }));
    ConfigFile saved;
    saved.LoadFile(platform::ExecutableFolder() / "flow-main.cfg");
    EXPECT_EQ(saved.GetInt("accelerate_code"), 'W');
    Key(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

// Rides the solution of a built-in track instead of the player's controls: the menus start the ride as
// always, and the game screen plays the solution back as its controls, with the bike adjustments it was
// found with. The ride keeps its championship mode, so winning it counts. The rider stands in for the
// application's own handler of the ride start, so that the game screen is asked for one ride only: a ride
// asked for first with the player's controls would be begun (and would record over the solution) if the
// frame came in between.
struct SolutionRider : EventListener {
    SolutionRider(GameApplication& app_, EventSource<TrackRecord*, int, int>& rideStart_)
        : app(app_), rideStart(rideStart_) {
        rideStart.RemoveBindingsTo(&app);
        rideStart.Bind(this, &SolutionRider::OnRideStart);
    }
    ~SolutionRider() override {
        rideStart.RemoveBindingsTo(this);
        rideStart.Bind(&app, &GameApplication::StartRide);
    }
    void OnRideStart(TrackRecord* record, int mode, int replayFlag) {
        if (replayFlag != 0) {
            app.StartRide(record, mode,
                          replayFlag);  // a replay watched from the level end plays the last ride
            return;
        }
        const fs::path solutions = KAVROK_SOLUTIONS_DIR;
        const int number = record->trackNumber;
        // The default bike as saved and read back, the one the solutions were found with.
        settings.ResetBikeAdjustments();
        ConfigFile saved;
        settings.Save(saved);
        settings.Load(saved);
        const fs::path adjustments = solutions / ("track" + std::to_string(number) + ".cfg");
        if (fs::exists(adjustments)) {
            ConfigFile config;
            config.LoadFile(adjustments);
            settings.rear_pressure = static_cast<float>(config.GetFloat("rear_pressure"));
            settings.front_pressure = static_cast<float>(config.GetFloat("front_pressure"));
            settings.rear_spring = static_cast<float>(config.GetFloat("rear_spring"));
            settings.front_spring = static_cast<float>(config.GetFloat("front_spring"));
            settings.engine = static_cast<float>(config.GetFloat("engine"));
            settings.driver_speed = static_cast<float>(config.GetFloat("driver_speed"));
            settings.cheat = (config.GetInt("cheat") & 0xFF) != 0;
        }
        fs::copy_file(solutions / ("track" + std::to_string(number) + ".replay"),
                      platform::ExecutableFolder() / "replay", fs::copy_options::overwrite_existing);
        app.StartRide(record, mode, 1);
        ++rides;
    }
    GameApplication& app;
    EventSource<TrackRecord*, int, int>& rideStart;
    int rides = 0;
};

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(GameFlowTest, ChampionshipStageOneWonRaceByRaceUnlocksTheNextStage) {
    OpenChampionship();
    {
        SolutionRider rider(*app, Menus().rideStartEvent);

        RideTrack(1);
        LevelEndPage& end = AwaitLevelEnd();
        EXPECT_TRUE(end.rideWon);
        EXPECT_EQ(end.rideResult, 3) << "no retry spent";
        // The solution is played back, as a watched ride: the page shows its time, never a new best.
        EXPECT_GT(end.rideSteps, 0);
        EXPECT_FALSE(end.newBest);
        const int rideSteps = end.rideSteps;

        // The replay of the race returns to the same result.
        Tap(110, 216);  // view replay
        ASSERT_TRUE(WaitFor([&] { return Shows(&app->game); }));
        AwaitLevelEnd();
        EXPECT_TRUE(end.rideWon);
        EXPECT_EQ(end.rideResult, 3);
        EXPECT_EQ(end.rideSteps, rideSteps) << "the replay keeps the ride's time";

        Tap(262, 212);  // ok
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }))
            << "current " << static_cast<void*>(Menus().Current()) << " end " << static_cast<void*>(&end)
            << " choice " << static_cast<void*>(&Menus().levelChoice) << " play "
            << static_cast<void*>(&Menus().playMenu) << " state " << Menus().State() << " enabled "
            << Menus().Current()->enabled << " screen menu " << Shows(&app->menu) << " won " << end.rideWon
            << " result " << end.rideResult << " ok phase " << static_cast<int>(end.okTab.phase.load())
            << " counter " << end.okTab.counter << " slide " << end.okTab.slideX << "," << end.okTab.slideY
            << " step " << end.okTab.stepX << "," << end.okTab.stepY << " speed " << end.okTab.speedX
            << " width " << end.okTab.picture.GetWidth();
        EXPECT_EQ(Menus().levelChoice.stage, 1);
        EXPECT_TRUE(Contains(InfoLines(), L"Tap one of the"));

        RideTrack(2);
        AwaitLevelEnd();
        EXPECT_TRUE(end.rideWon);
        Tap(262, 212);
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
        EXPECT_EQ(Menus().levelChoice.stage, 2);

        RideTrack(3);
        AwaitLevelEnd();
        EXPECT_TRUE(end.rideWon);
        Tap(262, 212);
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
        EXPECT_TRUE(Contains(InfoLines(), L"you have unlocked")) << "stage 2 is open";
        EXPECT_TRUE(Contains(InfoLines(), L"the next stage!"));
        EXPECT_EQ(levelList.level, 1);
        EXPECT_EQ(rider.rides, 3);
    }

    // The progress is in the file the next start reads.
    ConfigFile saved;
    saved.LoadFile(platform::ExecutableFolder() / "flow-main.cfg");
    EXPECT_EQ(saved.GetInt("level"), 1);
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();

    Restart();
    EXPECT_EQ(levelList.level, 1) << "the progress survives a restart";
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
}

TEST_F(LastStageFlowTest, WinningTheLastStageUnlocksTheSecretTrack) {
    OpenChampionship();
    SolutionRider rider(*app, Menus().rideStartEvent);
    LevelEndPage& end = Menus().levelEnd;
    for (int track = 13; track <= 15; ++track) {
        SCOPED_TRACE(track);
        RideTrack(track);
        AwaitLevelEnd();
        ASSERT_TRUE(end.rideWon);
        Tap(262, 212);  // ok
        ASSERT_TRUE(WaitFor([&] { return Settled(Menus().levelChoice); }));
    }
    EXPECT_TRUE(Contains(InfoLines(), L"Magnificent!"));
    EXPECT_EQ(levelList.moon, 1);
    ASSERT_FALSE(levelList.extraTracks.empty()) << "the secret track joins the extra tracks";
    EXPECT_TRUE(levelList.extraTracks.front().lowGravity);

    Tap(10, 225);  // back to the play menu, whose extra-tracks tab now leads somewhere
    PlayMenuPage& play = Menus().playMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(play, &play.extraTracksTab); }));
    EXPECT_TRUE(play.extraTracksTab.enabled);
}

TEST_F(GameFlowTest, SwitchingTheHandRebuildsTheMenusOnTheOptionsPage) {
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
    Tap(160, 120);
    ASSERT_TRUE(WaitFor([&] { return Settled(Menus().mainMenu, &Menus().mainMenu.exitTab); }));
    Tap(200, 149);  // options
    OptionsPage& options = Menus().options;
    ASSERT_TRUE(WaitFor([&] {
        return Settled(options, &options.keyConfigTab) && options.soundEffect.phase == TabPhase::Shown;
    }));
    // The page's fade-in lasts a few frames, which a busy machine can run while this thread waits for a
    // processor: from the tap on, the frames go one at a time and each is looked at.
    {
        const SteppedFrames stepped;
        headless::InjectButton(70, 148, true);  // the hand switch
        headless::InjectButton(70, 148, false);
        ASSERT_TRUE(headless::WaitForIdle());
        EXPECT_TRUE(settings.right_handed);
        bool fadedIn = false;
        for (int i = 0; i < kMaxFlips && !fadedIn; ++i) {
            ASSERT_TRUE(stepped.Next(app->FramesPerSecond()));
            fadedIn = options.IsFadingIn();
        }
        ASSERT_TRUE(fadedIn) << "the menus are entered again";
    }
    EXPECT_EQ(Menus().Current(), &options);
    ASSERT_TRUE(WaitFor([&] { return Settled(options, &options.keyConfigTab); }));
    EXPECT_EQ(app->Config().displayMode, DISPLAY_MODE_RIGHT_HAND);
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

TEST_F(GameFlowTest, LostRaceLeadsBackToThePlayMenu) {
    OpenChampionship();
    RideTrack(1);
    Tap(60, 60);   // the in-game menu
    Tap(50, 120);  // Quit
    LevelEndPage& end = AwaitLevelEnd();
    EXPECT_FALSE(end.rideWon) << "a championship race left by Quit is lost";
    EXPECT_GE(end.rideResult, 0);
    Tap(262, 212);  // ok
    EXPECT_TRUE(WaitFor([&] { return Settled(Menus().playMenu); }));
}

// Counts the quit events and notes whether the exit tab had left the screen at the first one.
struct QuitWatch : EventListener {
    explicit QuitWatch(MenuTabButton& tab_) : tab(tab_) {}
    void OnQuit() {
        if (quits++ == 0) {
            tabGoneAtFirstQuit = tab.IsExitDone();
        }
    }
    MenuTabButton& tab;
    int quits = 0;
    bool tabGoneAtFirstQuit = false;
};

TEST_F(GameFlowTest, ExitEndsTheProgramOnceTheExitTabHasSlidOut) {
    ASSERT_TRUE(WaitFor([&] { return Shows(&app->intro); }));
    Tap(160, 120);
    MainMenuPage& main = Menus().mainMenu;
    ASSERT_TRUE(WaitFor([&] { return Settled(main, &main.exitTab); }));
    QuitWatch watch(main.exitTab);
    Menus().quitEvent.Bind(&watch, &QuitWatch::OnQuit);
    Tap(200, 209);  // exit
    runner.join();
    EXPECT_EQ(result, S_OK);
    EXPECT_GE(watch.quits, 1);
    EXPECT_TRUE(watch.tabGoneAtFirstQuit) << "the program ends only after the exit tab has left";
}

}  // namespace
