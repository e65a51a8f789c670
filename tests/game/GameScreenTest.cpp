/*
 * Rides a game screen over a flat test track and checks what comes out: the state of hud and
 * world, the ride-end events, the times, the ghost and the files behind them. The suite writes the
 * track's mask once, and SetUp points a new screen at it, at a records file and at an event log. A
 * ride needs RequestRide, Enter and then Frame, because the first Frame takes up the request. Taps
 * and keys go in between frames, and a ride is over when the log receives its event. Settings,
 * gravity, key codes and the replay file are shared by the whole program, so they outlive a single
 * test.
 */
#include "game/GameScreen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/GapiTypes.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideRecords.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "physics/Camera.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/OwnFiles.h"
#include "support/RideState.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

namespace fs = std::filesystem;

// This program's own files, read before the first case.
testing::Environment* const kOwnReplay = testing::AddGlobalTestEnvironment(new support::OwnReplayFile(
    fs::current_path() / ("GameScreenTest-" + std::to_string(::getpid()) + ".replay")));

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 300;
constexpr int kFinish = 1100;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RideEnd {
    int retries;
    bool verdict;
};

// The main application's side: the result and the verdict, asked while the event is being fired.
struct RideEndLog : EventListener {
    explicit RideEndLog(GameScreen* screen_) : screen(screen_) {}
    // The verdict is taken inside the handler because the screen resets part of the ride's state
    // once the event has been fired.
    void OnRideEnded(int retries) { ends.push_back({retries, screen->RideVerdict()}); }
    GameScreen* screen;
    // Doubles as the end-of-ride signal: RideThrough runs frames until this is no longer empty, so
    // it has to be cleared before each ride that is counted.
    std::vector<RideEnd> ends;
};

// Loads the track's pictures as the game screen does, but the first read of a mask after Hold() (the first
// load of a track) stops at a barrier twice: once to tell the test that the frame is inside the beginning of
// a ride, once to wait for the test to let it go on.
class HeldTrackImages final : public TrackImageLoader {
  public:
    void Hold() { holding = true; }
    // Two parties meet here: the thread running the frame and the test's own thread. Each has to
    // arrive twice for every Hold(), or the other one blocks for good.
    std::barrier<> gate{2};

    HRESULT ReadRows(const wchar_t* path, const platform::RowsFor565& rows) override {
        // exchange reads and clears the flag in one step, so one read stops for each Hold() and
        // the later reads of the same load pass straight through.
        if (holding.exchange(false)) {
            gate.arrive_and_wait();
            gate.arrive_and_wait();
        }
        return imageLoader.ReadRows(path, rows);
    }
    HRESULT LoadImage(CGapiSurface& surface, const wchar_t* path, bool ditherAllowed, DWORD width,
                      DWORD height) override {
        return imageLoader.LoadImage(surface, path, ditherAllowed, width, height);
    }
    HRESULT LoadImage(TiledSurface& layer, const wchar_t* path) override {
        return imageLoader.LoadImage(layer, path);
    }
    HRESULT FreeImage(CGapiSurface& surface, const wchar_t* label) override {
        return imageLoader.FreeImage(surface, label);
    }
    HRESULT FreeImage(TiledSurface& layer, const wchar_t* label) override {
        return imageLoader.FreeImage(layer, label);
    }

  private:
    std::atomic<bool> holding{false};
};

// A flat track written beside the test program, and a game screen riding it silently.
class GameScreenTest : public ::testing::Test {
  protected:
    // The ground lies at row 250 in every column. The three marks are the start at x = 100, a
    // checkpoint at 600 and the finish at 1100; the tests rely on these positions.
    static void SetUpTestSuite() {
        const fixture::MaskImage mask = fixture::MakeTrackMask(kWidth, kHeight, [](int) { return 250; },
                                                               fixture::kWhite, {100, 600, kFinish});
        fs::create_directories(Folder());
        ASSERT_TRUE(fixture::WriteMaskLayers(mask, Folder()));
    }
    static void TearDownTestSuite() {
        fs::remove_all(Folder());
        // The replay file is closed first, so that it is not removed while still open.
        replay.Close();
        fs::remove(replay.File());  // one file per run: left behind, they would pile up
    }
    // The process id keeps test programs running at the same time out of each other's folders.
    // SetUp hands on just the last part of this path, so the folder has to stay beside the
    // executable.
    static fs::path Folder() {
        return platform::ExecutableFolder() / ("gamescreen_" + std::to_string(::getpid()));
    }

    void SetUp() override {
        fixture::UseMaskLayers(record, Folder().filename());
        // Settings and gravity are globals: they are set again for each test so that nothing
        // depends on which test ran before.
        settings.ResetBikeAdjustments();
        settings.right_handed = false;
        gravity = 0.16f;
        screen.world.UseSounds(silence);
        screen.records.UseFile(platform::Widen(RecordsFile().filename().string()));
        // Bound before a ride can start, so that no ride-end event is missed.
        screen.rideEndedEvent.Bind(&log, &RideEndLog::OnRideEnded);
        backBuffer.CreateSurface(0, 320, 240);
    }

    void TearDown() override {
        // Many tests have left the screen already, so Leave has to bear being called a second
        // time.
        screen.Leave();
        // The file names come from the screen's records and the track's key. Left in place, the
        // ghost and the best time would carry over, and the next test's first finish would no
        // longer be a new best. Removing a file that was never written does no harm.
        const auto [ghostReplay, ghostDetails] = GhostFiles();
        fs::remove(ghostReplay);
        fs::remove(ghostDetails);
        fs::remove(RecordsFile());
    }
    static fs::path RecordsFile() {
        return platform::ExecutableFolder() / ("gamescreen_" + std::to_string(::getpid()) + ".records.cfg");
    }

    // Returns with the ride begun and one frame drawn. The mode ends up in hud.retries: 3 gives
    // three retries, 0 gives none to spare, and -1 is a free ride without a limit.
    void StartRide(int mode) {
        screen.RequestRide(&record, mode, false);
        screen.Enter();
        screen.Frame(backBuffer, 0);
    }

    // Presses and lifts the stylus at one spot. At x = 100 the tests use y = 30 to open the menu,
    // 60 for Continue, 80 for Restart and 120 for Quit.
    void Tap(int x, int y) {
        screen.StylusDown(x, y);
        screen.StylusUp(x, y);
    }

    // A free ride through the finish, the throttle held from the frame throttleFrom on (never when -1), or
    // the last ride watched again; eachFrame is called after every frame.
    GameScreen::RideTimes RideThrough(int throttleFrom, bool playback = false,
                                      const std::function<void(int)>& eachFrame = nullptr) {
        constexpr int kThrottle = 'T';
        // The key codes are global, so the throttle is put on a key of the test's own for this
        // ride and the old codes come back at the end.
        const auto savedCodes = inputState.codes;
        inputState.codes[InputState::kAccelerate] = kThrottle;
        log.ends.clear();
        inputState.KeyUp(kThrottle);
        screen.RequestRide(&record, -1, playback);
        screen.Enter();
        // The limit of 3000 frames turns a ride that never ends into a failed expectation instead
        // of an endless loop.
        for (int frame = 0; log.ends.empty() && frame < 3000; ++frame) {
            if (frame == throttleFrom) {
                inputState.KeyDown(kThrottle);
            }
            screen.Frame(backBuffer, 0);
            // Also called after the frame that ended the ride. The callback may end the ride
            // itself by tapping Quit; the loop condition then sees the event.
            if (eachFrame) {
                eachFrame(frame);
            }
        }
        // The key is released while its code is still mapped to the throttle, so that the next
        // ride does not start with it held.
        inputState.KeyUp(kThrottle);
        inputState.codes = savedCodes;
        EXPECT_EQ(log.ends.size(), 1u) << "the ride ended through the finish";
        screen.Leave();
        return screen.LastRide();
    }

    // The ghost's two files for the fixture's track.
    std::pair<fs::path, fs::path> GhostFiles() {
        return screen.records.GhostFiles(screen.records.KeyOf(record));
    }

    TrackRecord record;
    // Declared before the screen and therefore destroyed after it, so the sounds given to the
    // world in SetUp stay valid for the screen's whole life.
    SilentRideSounds silence;
    GameScreen screen;
    RideEndLog log{&screen};
    CGapiSurface backBuffer;
};

TEST_F(GameScreenTest, FirstFrameLoadsTheTrackAndBeginsTheRide) {
    StartRide(3);
    EXPECT_FALSE(screen.RideRequested());
    EXPECT_EQ(screen.track.FinishX(), kFinish);
    EXPECT_EQ(screen.hud.retries, 3);
    // The start mark is at x = 100; two pixels are allowed for the bike settling on its springs.
    EXPECT_NEAR(xInt(screen.world.centrePoint.position), 100, 2);
}

// The requests ask for 3 and 1 retries, so hud.retries tells which of them was begun. The barrier
// places the second request exactly inside the beginning of the first, where a screen that mixed
// the two or dropped the later one would be caught.
TEST_F(GameScreenTest, ARequestMadeWhileThePreviousOneIsBegunIsBegunAtTheNextFrame) {
    HeldTrackImages held;
    screen.track.SetImageLoader(&held);
    screen.RequestRide(&record, 3, false);
    screen.Enter();
    // Armed after Enter and before the thread starts, so the read that stops is one made by the
    // frame.
    held.Hold();
    std::thread frameThread([&] { screen.Frame(backBuffer, 0); });
    held.gate.arrive_and_wait();  // the frame is loading the track of the first request
    screen.RequestRide(&record, 1, false);
    // The second meeting lets the frame go on. The join after it has to come before the checks,
    // since until then the frame thread still changes the screen.
    held.gate.arrive_and_wait();
    frameThread.join();
    EXPECT_EQ(screen.hud.retries, 3) << "the first request is begun";
    EXPECT_TRUE(screen.RideRequested()) << "the second one still waits";

    screen.Frame(backBuffer, 0);
    EXPECT_FALSE(screen.RideRequested());
    EXPECT_EQ(screen.hud.retries, 1) << "the second request is begun whole";
    screen.Leave();
    // The held loader is a local of this test and is gone before TearDown uses the screen again,
    // so the track must not keep pointing to it.
    screen.track.SetImageLoader(nullptr);
}

TEST_F(GameScreenTest, ARestartTappedInTheLastFrameOfARideLeavesTheNextRideAlone) {
    StartRide(2);
    screen.world.PlaceAt(kFinish + 20);
    ASSERT_TRUE(screen.world.finished);
    // Stops in the gap between two frames: the fade has asked to leave, but the event is fired by
    // the next frame. The taps below fall into exactly that gap.
    for (int frames = 0; !screen.world.leaveRequested && frames < 50; ++frames) {
        screen.Frame(backBuffer, 0);
    }
    ASSERT_TRUE(screen.world.leaveRequested) << "the end fade never completed";
    Tap(100, 30);  // the menu, in the last moment of the ride
    Tap(100, 80);  // Restart
    ASSERT_TRUE(screen.world.restartRequested);
    // Leaving wins over the restart: the ride ends and reports 2 retries, so the restart has cost
    // nothing.
    screen.Frame(backBuffer, 0);
    ASSERT_EQ(log.ends.size(), 1u);
    EXPECT_EQ(log.ends[0].retries, 2);
    screen.Leave();

    StartRide(2);
    // A restart request left over from the ride before would be carried out in these frames and
    // bring the retries down to 1.
    for (int i = 0; i < 5; ++i) {
        screen.Frame(backBuffer, 0);
    }
    EXPECT_EQ(screen.hud.retries, 2) << "the next ride keeps all its retries";
    EXPECT_FALSE(screen.hud.menuVisible);
}

TEST_F(GameScreenTest, BlinkingReplayIconShowsOnlyWhileAReplayPlays) {
    // A two-frame icon: red above, green below.
    std::vector<std::uint8_t> rgb(20 * 20 * 3, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Three bytes a pixel, with the offset 0 for red and 1 for green. Pixel (3, 12) is in
            // the lower half, so its green byte is at (12 * 20 + 3) * 3 + 1 = 730.
            rgb[static_cast<std::size_t>(y * 20 + x) * 3 + (y < 10 ? 0 : 1)] = 255;
        }
    }
    const fs::path icon = platform::ExecutableFolder() / "gui" / "replay.png";
    fs::create_directories(icon.parent_path());
    // The last argument is the length of a row in bytes: 20 pixels of 3 bytes.
    ASSERT_TRUE(platform::SavePng(icon, 20, 20, rgb.data(), 60));
    const auto iconPixel = [&] {
        COLORREF c = 0;
        backBuffer.GetPixel(285, 5, &c);
        return c;
    };

    StartRide(-1);
    for (int i = 0; i < 40; ++i) {  // recorded, and long enough to watch 23 frames of it
        screen.Frame(backBuffer, 0);
        // A COLORREF holds red in its lowest byte, and the surface keeps 5 bits of red and 6 of
        // green. Full red therefore reads back as 0x0000F8 and full green as 0x00FC00, not as
        // 0xFF.
        EXPECT_NE(iconPixel(), 0x0000F8u);
        EXPECT_NE(iconPixel(), 0x00FC00u);
    }
    // Quitting through the menu ends the recording that is played below.
    Tap(100, 30);
    Tap(100, 120);
    screen.Leave();

    screen.RequestRide(&record, -1, true);
    screen.Enter();
    std::vector<COLORREF> shown;
    // 23 frames are one full blink, 11 red and 11 green, and one more to see red come back.
    for (int i = 0; i < 23; ++i) {
        screen.Frame(backBuffer, 0);
        shown.push_back(iconPixel());
    }
    // Each half stays for 11 drawn frames.
    EXPECT_EQ(std::count(shown.begin(), shown.begin() + 11, 0x0000F8u), 11);
    EXPECT_EQ(std::count(shown.begin() + 11, shown.begin() + 22, 0x00FC00u), 11);
    EXPECT_EQ(shown[22], 0x0000F8u);
    fs::remove(icon);
}

TEST_F(GameScreenTest, OpeningTheMenuStopsTheEngineAndContinueStartsItAgain) {
    // The sound library is not started: the engine's states run without samples.
    screen.world.UseSounds(screen.world.sounds);
    StartRide(-1);
    EXPECT_EQ(screen.world.sounds.State(), GameSounds::kIdling);
    Tap(100, 30);
    EXPECT_EQ(screen.world.sounds.State(), GameSounds::kEngineOff);
    Tap(100, 60);
    EXPECT_EQ(screen.world.sounds.State(), GameSounds::kIdling);
}

TEST_F(GameScreenTest, RestartWithoutARetryLeftIsRefusedAndTheMenuStaysOpen) {
    // With mode 0 there is no retry to pay with. Counting down anyway would give -1, which is the
    // mode of a free ride.
    StartRide(0);
    Tap(100, 30);
    EXPECT_TRUE(screen.hud.menuVisible);
    EXPECT_TRUE(screen.world.paused);
    Tap(100, 80);
    EXPECT_FALSE(screen.world.restartRequested);
    // One frame more shows that the refusal holds and is not merely a restart put off.
    screen.Frame(backBuffer, 0);
    EXPECT_TRUE(screen.hud.menuVisible);
    EXPECT_TRUE(screen.world.paused);
    EXPECT_EQ(screen.hud.retries, 0);

    Tap(100, 60);  // Continue
    EXPECT_FALSE(screen.hud.menuVisible);
    EXPECT_FALSE(screen.world.paused);
}

TEST_F(GameScreenTest, RestartCostsARetryAndPutsTheBikeAtTheStartAfterTheNextFrame) {
    StartRide(1);
    // x = 700 lies past the checkpoint at 600, so ending up near 100 proves that a restart goes
    // back to the start and not to the checkpoint.
    screen.world.PlaceAt(700);
    Tap(100, 30);
    Tap(100, 80);
    // The tap only leaves a request; the retry is taken and the bike moved by the steps of the
    // next frame.
    EXPECT_TRUE(screen.world.restartRequested);
    screen.Frame(backBuffer, 0);
    EXPECT_EQ(screen.hud.retries, 0);
    EXPECT_FALSE(screen.hud.menuVisible);
    EXPECT_FALSE(screen.world.paused);
    EXPECT_NEAR(xInt(screen.world.centrePoint.position), 100, 2);
}

TEST_F(GameScreenTest, QuitReportsTheRetriesLeftAndTheVerdict) {
    const struct {
        int mode;
        bool verdict;
    } cases[] = {{2, false}, {-1, true}, {-2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The log keeps the events of earlier cases, so it is emptied for ends[0] to belong to
        // this one.
        log.ends.clear();
        StartRide(c.mode);
        Tap(100, 30);
        Tap(100, 120);  // Quit
        ASSERT_EQ(log.ends.size(), 1u);
        EXPECT_EQ(log.ends[0].retries, c.mode);
        EXPECT_EQ(log.ends[0].verdict, c.verdict);
        screen.Leave();
    }
}

TEST_F(GameScreenTest, FinishedRideDrawsFourteenFadeFramesAndEndsAtTheNextOne) {
    StartRide(0);
    screen.world.PlaceAt(kFinish + 20);
    ASSERT_TRUE(screen.world.finished);
    int frames = 0;
    while (log.ends.empty() && frames < 50) {
        screen.Frame(backBuffer, 0);
        ++frames;
    }
    // Thirteen frames raise the fade from 10 to 130 in tens, the fourteenth asks to leave, and the
    // fifteenth fires the event: 13 + 1 + 1 = 15.
    EXPECT_EQ(frames, 15);
    ASSERT_EQ(log.ends.size(), 1u);
    EXPECT_EQ(log.ends[0].retries, 0);
    EXPECT_TRUE(log.ends[0].verdict);
    EXPECT_FALSE(screen.world.leaveRequested) << "cleared after the event";
}

TEST_F(GameScreenTest, ARideFinishedTwiceKeepsTheBetterTimeAsTheBest) {
    const auto ride = [&](int throttleFrom, bool playback = false) {
        return RideThrough(throttleFrom, playback);
    };

    const GameScreen::RideTimes slow = ride(30);
    ASSERT_GT(slow.steps, 0);
    EXPECT_TRUE(slow.newBest) << "the first finish is the best";
    EXPECT_EQ(slow.best, slow.steps);

    const GameScreen::RideTimes fast = ride(0);
    ASSERT_GT(fast.steps, 0);
    EXPECT_LT(fast.steps, slow.steps);
    // A frame is two steps, so 30 frames of waiting cost about 60; the bound of 50 leaves ten
    // steps of slack.
    EXPECT_GE(slow.steps - fast.steps, 50) << "30 frames of waiting are 60 steps";
    EXPECT_TRUE(fast.newBest);
    EXPECT_EQ(fast.best, fast.steps);

    // Watching the fast ride again gives its time, but a watched ride is no new best.
    const GameScreen::RideTimes watched = ride(-1, true);
    EXPECT_EQ(watched.steps, fast.steps) << "the replay crosses the line at the same step";
    EXPECT_FALSE(watched.newBest);

    // Frame 15 lies between the two earlier throttle starts. The ride has to be measured against
    // the best one, not against the first.
    const GameScreen::RideTimes slower = ride(15);
    EXPECT_GT(slower.steps, fast.steps);
    EXPECT_FALSE(slower.newBest);
    EXPECT_EQ(slower.best, fast.steps) << "a slower ride leaves the best as it was";

    // The best is in the file: a new start reads it back.
    RideRecords again(platform::Widen(RecordsFile().filename().string()));
    EXPECT_EQ(again.BestSteps(record), fast.steps);
}

TEST_F(GameScreenTest, AGivenUpRideHasNoTime) {
    StartRide(-1);
    screen.world.PlaceAt(kFinish + 20);  // over the line, then Quit during the fade
    Tap(100, 30);
    Tap(100, 120);
    // The finish line was crossed, but a ride ended by Quit gets no time, no matter how far its
    // fade had come.
    EXPECT_EQ(screen.LastRide().steps, GameWorld::kNotFinished);
    EXPECT_FALSE(screen.LastRide().newBest);
}

TEST_F(GameScreenTest, ABetterRideReplacesTheGhostAndAWorseOrWatchedOneDoesNot) {
    const GameScreen::RideTimes slow = RideThrough(30);
    std::optional<BestRide> ghost = screen.records.Ghost(screen.records.KeyOf(record));
    ASSERT_TRUE(ghost.has_value()) << "the first finish leaves a ghost";
    EXPECT_EQ(ghost->steps, slow.steps);
    EXPECT_EQ(ghost->mode, -1);
    EXPECT_EQ(ghost->replay, ReadFile(replay.File())) << "the ghost is the ride's replay";

    const GameScreen::RideTimes fast = RideThrough(0);
    ASSERT_TRUE(fast.newBest);
    // Copied now, because the slower ride further down records into the same replay file.
    const std::vector<unsigned char> fastReplay = ReadFile(replay.File());
    ghost = screen.records.Ghost(screen.records.KeyOf(record));
    ASSERT_TRUE(ghost.has_value());
    EXPECT_EQ(ghost->steps, fast.steps);
    EXPECT_EQ(ghost->replay, fastReplay);

    RideThrough(-1, true);  // watching the fast ride again
    std::int32_t ghostFinish = GameWorld::kNotFinished;
    const GameScreen::RideTimes slower = RideThrough(15, false, [&](int) {
        // Noted while the ride is running, since RideThrough leaves the screen before it returns.
        // The value stays kNotFinished if the ghost never gets to the line.
        if (screen.ghost.World().finishSteps != GameWorld::kNotFinished) {
            ghostFinish = screen.ghost.World().finishSteps;
        }
    });
    ASSERT_FALSE(slower.newBest);
    EXPECT_EQ(ghostFinish, fast.steps) << "the ghost crossed the line at the best ride's step";
    ghost = screen.records.Ghost(screen.records.KeyOf(record));
    ASSERT_TRUE(ghost.has_value());
    EXPECT_EQ(ghost->steps, fast.steps) << "neither the watched nor the slower ride replaced it";
    EXPECT_EQ(ghost->replay, fastReplay);
}

TEST_F(GameScreenTest, ARideBesideTheGhostIsBitForBitTheRideWithoutIt) {
    // Leaves a ghost with the throttle held from frame 0. The rides below start theirs at frame
    // 12, so they are slower and do not replace it between the two recordings.
    ASSERT_TRUE(RideThrough(0).newBest);
    const auto rideRecording = [&](bool* ghostRode) {
        std::vector<std::vector<std::uint32_t>> states;
        *ghostRode = false;
        RideThrough(12, false, [&](int frame) {
            states.push_back(support::RideStateOf(screen.world));
            *ghostRode = *ghostRode || (frame < 20 && screen.ghost.Active());
            // The menu opens after frame 40 and closes after frame 50, so frames 41 to 50 are
            // paused. A ghost that went on meanwhile, or disturbed the player's steps on resuming,
            // would show in the comparison.
            if (frame == 40) {
                Tap(100, 30);  // the menu: the ride and its ghost wait
            }
            if (frame == 50) {
                Tap(100, 60);  // Continue
            }
        });
        return std::make_pair(states, ReadFile(replay.File()));
    };
    bool ghostRode = false;
    const auto beside = rideRecording(&ghostRode);
    ASSERT_TRUE(ghostRode);

    const auto [ghostReplay, ghostDetails] = GhostFiles();
    // Only the replay goes; the details file stays. That is enough to keep the ghost out of the
    // second ride, whose input is otherwise the same.
    fs::remove(ghostReplay);
    const auto alone = rideRecording(&ghostRode);
    ASSERT_FALSE(ghostRode) << "a ghost without its replay is not ridden";
    // Equal lengths are required first, because the loop uses one index for both recordings.
    ASSERT_EQ(beside.first.size(), alone.first.size());
    for (std::size_t frame = 0; frame < alone.first.size(); ++frame) {
        ASSERT_EQ(beside.first[frame], alone.first[frame]) << "frame " << frame;
    }
    EXPECT_EQ(beside.second, alone.second) << "the player's replay";
}

TEST_F(GameScreenTest, GTurnsTheGhostsOffAndOnAndTheRecordsFileRemembersIt) {
    ASSERT_TRUE(RideThrough(0).newBest);
    // Pictures for the parts, so that the ghost can be seen.
    const auto ghostPixel = [&] {
        // The ghost's rear wheel is turned from track into screen coordinates with the camera of
        // the frame just drawn, so the sample follows the ghost as it moves.
        const Vector2 wheel = screen.ghost.World().rearWheel.position;
        COLORREF c = 0;
        backBuffer.GetPixel(camera.ToScreenX(wheel), camera.ToScreenY(wheel), &c);
        return c;
    };
    std::vector<COLORREF> seen;
    const std::wstring recordsFile = platform::Widen(RecordsFile().filename().string());
    RideThrough(-1, false, [&](int frame) {
        if (frame == 0) {
            for (CGapiSurface& part : screen.world.renderer.parts) {
                part.CreateSurface(0, 24, 24);
                part.FillRect(nullptr, 0x0000f8, 0, nullptr);  // red
            }
            screen.world.renderer.CreatePictures();
        }
        // Once the ghost is well ahead of the waiting player, three frames: on, off, on again.
        const float ahead = screen.ghost.World().rearWheel.position.x - screen.world.frontWheel.position.x;
        // The distance is checked only until the first sample. More than 40 pixels between the
        // player's front wheel and the ghost's rear wheel keeps the player's own bike off the
        // sampled pixel.
        if (seen.empty() && !(ahead > 40.0f)) {
            return;
        }
        // The frame was drawn before this callback, so a key pressed here shows in the next
        // sample: seen[0] is drawn with ghosts on, seen[1] after the first press and seen[2] after
        // the second.
        seen.push_back(ghostPixel());
        if (seen.size() == 1) {
            screen.KeyDown(GameScreen::kGhostKey);
            EXPECT_FALSE(screen.records.GhostsOn());
            // A new RideRecords reads the file afresh, which shows that the press was written at
            // once and not only when the ride ended.
            EXPECT_FALSE(RideRecords(recordsFile).GhostsOn()) << "kept in the records file";
        } else if (seen.size() == 2) {
            screen.KeyDown(GameScreen::kGhostKey);
            EXPECT_TRUE(RideRecords(recordsFile).GhostsOn());
        } else if (seen.size() == 3) {
            Tap(100, 30);
            Tap(100, 120);  // Quit
        }
    });
    ASSERT_EQ(seen.size(), 3u) << "the ghost got ahead";
    // The track is black and white: the ghost's red shows through it, blended.
    const auto tinted = [](COLORREF c) { return (c & 0xff) > ((c >> 8) & 0xff) + 0x20; };
    // Red has to exceed green by more than 0x20. White reads 0xF8 against 0xFC and black 0 against
    // 0, so neither counts as tinted, while red blended over either of them does.
    EXPECT_TRUE(tinted(seen[0])) << std::hex << seen[0];
    EXPECT_FALSE(tinted(seen[1])) << "turned off, the ghost is not drawn: " << std::hex << seen[1];
    EXPECT_TRUE(tinted(seen[2])) << std::hex << seen[2];

    // A G that steers the ride is the ride's.
    const auto savedCodes = inputState.codes;
    inputState.codes[InputState::kAccelerate] = GameScreen::kGhostKey;
    StartRide(-1);
    // With the throttle mapped to the same key, the press must not reach the ghost switch, so the
    // ghosts stay on.
    screen.KeyDown(GameScreen::kGhostKey);
    EXPECT_TRUE(screen.records.GhostsOn());
    inputState.codes = savedCodes;
}

}  // namespace
