// The keys of a watched replay, played through the program's own GameApplication in the headless backend: a
// free ride on the first track, its replay watched once without a key, then again with jumps forward and
// back, a pause and a faster speed. The keys go in as the desktop delivers them, on the main thread; the
// frame after each jump must be the unbroken replay's frame at the steps it shows, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "app/ErrorReporter.h"
#include "e2e/journey/ScriptedPlayer.h"
#include "e2e/journey/TapPoints.h"
#include "game/GameScreen.h"
#include "platform/Paths.h"
#include "support/GameData.h"

namespace fs = std::filesystem;

// Without the generated data there is nothing to test here.
testing::Environment* const kNeedsData =
    testing::AddGlobalTestEnvironment(new support::NeedsGameData(platform::ExecutableFolder()));

namespace {

using namespace taps;

constexpr Point kFirstTrack = TrackCell(0);
constexpr int kFrameLimit = 400;  // frames any stop takes at most
constexpr int kRideFrames = 300;
constexpr int kPausedWordTop = 240 - GameScreen::kBarHeight - 16;

bool OnPage(ScriptedPlayer& p, GuiMenuScreen& page) {
    return p.App().CurrentScreen() == &p.App().menu && p.App().PendingScreen() == nullptr &&
           p.Page() == &page && p.PageSettled();
}

bool Riding(ScriptedPlayer& p) {
    return p.App().CurrentScreen() == &p.App().game && p.App().PendingScreen() == nullptr;
}

void TapAt(ScriptedPlayer& p, Point at) {
    p.Tap(at.x, at.y);
}

// The game screen's frame thread waits for the next tick between two frames: its state can be read.
std::int32_t Steps(ScriptedPlayer& p) {
    return p.App().game.world.rideSteps;
}

class ReplayKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(KAVROK_E2E_OUTPUT);
        player = std::make_unique<ScriptedPlayer>((fs::path(KAVROK_E2E_OUTPUT) / "replay_keys.wav").string());
    }
    void TearDown() override { player.reset(); }

    // From the intro to a free ride on the first track.
    void StartARide() {
        ScriptedPlayer& p = *player;
        MenuSwitcher& menus = p.Menus();
        ASSERT_TRUE(p.FramesUntil([&] { return p.App().CurrentScreen() == &p.App().intro; }, kFrameLimit));
        TapAt(p, kScreenMiddle);
        ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, menus.mainMenu); }, kFrameLimit));
        p.Settle();
        TapAt(p, kMainPlay);
        ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, menus.playMenu); }, kFrameLimit));
        p.Settle();
        TapAt(p, kPlayFreeRide);
        ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, menus.levelChoice); }, kFrameLimit));
        p.Settle();
        TapAt(p, kFirstTrack);
        ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, menus.levelIntro); }, kFrameLimit));
        p.Settle();
        TapAt(p, kIntroGo);
        ASSERT_TRUE(p.FramesUntil([&] { return Riding(p); }, kFrameLimit));
    }

    // Throttle with some leaning, then Quit from the in-game menu with keys: the level end.
    void RideAndQuit() {
        ScriptedPlayer& p = *player;
        for (int frame = 0; frame < kRideFrames; ++frame) {
            if (frame % 50 == 0) {
                p.Hold(VK_UP, true);
            }
            if (frame % 50 == 35) {
                p.Hold(VK_UP, false);
            }
            if (frame % 70 == 10) {
                p.Hold(VK_LEFT, true);
            }
            if (frame % 70 == 18) {
                p.Hold(VK_LEFT, false);
            }
            p.Frame();
        }
        p.Hold(VK_UP, false);
        p.Hold(VK_LEFT, false);
        for (int key : {VK_ESCAPE, VK_DOWN, VK_DOWN, VK_RETURN}) {
            p.Press(key);
        }
        ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, p.Menus().levelEnd); }, kFrameLimit));
        p.Settle();
    }

    void ViewReplay() {
        ScriptedPlayer& p = *player;
        TapAt(p, kEndViewReplay);
        ASSERT_TRUE(p.FramesUntil([&] { return Riding(p) && Steps(p) > 0; }, kFrameLimit));
        ASSERT_TRUE(p.App().game.Watching());
    }

    std::unique_ptr<ScriptedPlayer> player;
};

TEST_F(ReplayKeysTest, JumpsShowTheUnbrokenReplaysFramesAndPauseAndSpeedsGoOnFromThere) {
    ASSERT_NO_FATAL_FAILURE(StartARide());
    ASSERT_NO_FATAL_FAILURE(RideAndQuit());
    ScriptedPlayer& p = *player;

    // The replay without a key: every frame by the steps it shows.
    ASSERT_NO_FATAL_FAILURE(ViewReplay());
    std::map<std::int32_t, std::vector<std::uint16_t>> unbroken;
    while (Riding(p) && unbroken.size() < 4 * kRideFrames) {
        unbroken[Steps(p)] = p.Screen().pixels;
        p.Frame();
    }
    ASSERT_GT(unbroken.size(), static_cast<std::size_t>(kRideFrames));
    ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, p.Menus().levelEnd); }, kFrameLimit));
    p.Settle();

    ASSERT_NO_FATAL_FAILURE(ViewReplay());
    const std::int32_t length = p.App().game.ReplayLength();
    EXPECT_EQ(length, unbroken.rbegin()->first) << "the replay's length is the steps of its last frame";
    // Rows fromRow to toRow (exclusive): below the replay icon, which blinks on while a replay is paused,
    // and above the word over the bar that says it is paused.
    const auto expectUnbroken = [&](const char* what, int fromRow = 0, int toRow = 240) {
        const auto frame = unbroken.find(Steps(p));
        ASSERT_NE(frame, unbroken.end()) << what << ": no unbroken frame shows step " << Steps(p);
        const std::vector<std::uint16_t> shown = p.Screen().pixels;
        const auto from = static_cast<std::ptrdiff_t>(fromRow) * 320;
        const auto to = static_cast<std::ptrdiff_t>(toRow) * 320;
        EXPECT_TRUE(std::equal(shown.begin() + from, shown.begin() + to, frame->second.begin() + from,
                               frame->second.begin() + to))
            << what << ": the picture at step " << Steps(p);
    };
    // A key held down reaches the game at once; the frame after it shows what it did.
    const auto press = [&](int key) {
        p.Hold(key, true);
        p.Frame();
    };
    const auto release = [&](int key) {
        p.Hold(key, false);
        p.Frame();
    };

    p.Frames(30);
    std::int32_t before = Steps(p);
    press(VK_RIGHT);
    EXPECT_EQ(Steps(p), before + 200) << "5 s forward";
    expectUnbroken("after a jump forward");
    release(VK_RIGHT);
    expectUnbroken("the frame after");

    p.Frames(20);
    before = Steps(p);
    press(VK_LEFT);
    EXPECT_EQ(Steps(p), before - 200) << "5 s back";
    expectUnbroken("after a jump back");
    release(VK_LEFT);
    expectUnbroken("the frame after");

    // Paused, the replay stands still; a jump while paused shows the frame jumped to.
    press(VK_SPACE);
    release(VK_SPACE);
    EXPECT_TRUE(p.App().game.ReplayPaused());
    before = Steps(p);
    p.Frames(10);
    EXPECT_EQ(Steps(p), before);
    press(VK_RIGHT);
    EXPECT_EQ(Steps(p), before + 200);
    expectUnbroken("after a jump while paused", 0, kPausedWordTop);
    release(VK_RIGHT);
    EXPECT_EQ(Steps(p), before + 200);
    press(VK_SPACE);
    expectUnbroken("resumed", 16);

    // Twice the speed: four steps a frame; the bar along the bottom edge has moved on with them.
    release(VK_SPACE);
    press(VK_UP);
    EXPECT_EQ(p.App().game.ReplaySpeed(), 3);
    before = Steps(p);
    release(VK_UP);
    EXPECT_EQ(Steps(p), before + 4);
    const auto barEnd = [&] {
        const auto frame = p.Screen();
        const std::uint16_t fill = frame.pixels[239 * frame.width];
        int x = 0;
        while (x < frame.width && frame.pixels[239 * frame.width + x] == fill) ++x;
        return x + 2;  // and its tip
    };
    const int edge = barEnd();
    EXPECT_EQ(edge, static_cast<int>(static_cast<std::int64_t>(Steps(p)) * 320 / length));
    p.Frames(40);
    EXPECT_GT(barEnd(), edge);

    // The replay plays to its end and returns to the level end, as without the keys.
    ASSERT_TRUE(p.FramesUntil([&] { return OnPage(p, p.Menus().levelEnd); }, 4 * kRideFrames));
    EXPECT_FALSE(errorReporter.HasError()) << errorReporter.FirstLine();
}

}  // namespace
