// The keys of a watched replay on a track of hills: a jump rides the replay again from its start, so the
// frame after it is the unbroken replay's frame at that step; pausing, the speeds, the bar along the bottom
// edge, and a ride ridden, which none of it touches.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "core/EventListener.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/TiledSurface.h"
#include "game/GameScreen.h"
#include "game/InputState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "game/TrackRecord.h"
#include "physics/MassPoint.h"
#include "platform/Paths.h"
#include "platform/System.h"
#include "platform/Types.h"
#include "support/OwnFiles.h"
#include "support/TrackFixture.h"

namespace fs = std::filesystem;

testing::Environment* const kOwnReplay = testing::AddGlobalTestEnvironment(new support::OwnReplayFile(
    fs::current_path() / ("ReplayControlsTest-" + std::to_string(::getpid()) + ".replay")));

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 300;
constexpr int kFinish = 2900;
constexpr int kThrottle = 'T';
constexpr int kLean = 'L';
constexpr int kRecordedFrames = 400;

using Picture = std::vector<std::uint16_t>;

// The rows of the picture: the replay icon's above kIconRows, the bar's from kBarTop, its label between.
constexpr int kIconRows = 20;
constexpr int kBarTop = 240 - GameScreen::kBarHeight;
constexpr int kLabelTop = kBarTop - 16;

Picture Shown(const CGapiSurface& surface) {
    Picture picture;
    picture.reserve(320 * 240);
    for (LONG y = 0; y < 240; ++y) {
        for (LONG x = 0; x < 320; ++x) {
            picture.push_back(*surface.PixelAt(x, y));
        }
    }
    return picture;
}

// The rows from..to (exclusive) of a picture.
Picture Rows(const Picture& picture, int from, int to) {
    return Picture(picture.begin() + from * 320, picture.begin() + to * 320);
}

class ReplayControlsTest : public ::testing::Test, public EventListener {
  protected:
    static void SetUpTestSuite() {
        // Gentle hills, so that the bike pitches and the view moves up and down.
        const fixture::MaskImage mask = fixture::MakeTrackMask(
            kWidth, kHeight, [](int x) { return 240 - (x / 200 % 2 == 0 ? x % 200 : 200 - x % 200) / 5; },
            fixture::kWhite, {100, 1500, kFinish});
        fs::create_directories(Folder());
        ASSERT_TRUE(fixture::WriteMaskLayers(mask, Folder()));
        // The same hills with the finish close to the start.
        const fixture::MaskImage shortMask = fixture::MakeTrackMask(
            kWidth, kHeight, [](int x) { return 240 - (x / 200 % 2 == 0 ? x % 200 : 200 - x % 200) / 5; },
            fixture::kWhite, {100, 200, 500});
        ASSERT_TRUE(fixture::WritePng(shortMask, Folder() / "short.png"));
    }
    static void TearDownTestSuite() {
        fs::remove_all(Folder());
        replay.Close();
        fs::remove(replay.File());
    }
    static fs::path Folder() {
        return platform::ExecutableFolder() / ("replaycontrols_" + std::to_string(::getpid()));
    }

    void SetUp() override {
        const std::wstring folder = platform::Widen(Folder().filename().string()) + L"\\";
        fixture::UseMaskLayers(record, Folder().filename());
        settings.ResetBikeAdjustments();
        settings.right_handed = false;
        gravity = 0.16f;
        screen.world.UseSounds(silence);
        screen.records.UseFile(folder + L"records.cfg");
        screen.rideEndedEvent.Bind(this, &ReplayControlsTest::OnRideEnded);
        backBuffer.CreateSurface(0, 320, 240);
        savedCodes = inputState.codes;
        inputState.codes[InputState::kAccelerate] = kThrottle;
        inputState.codes[InputState::kLeanBackward] = kLean;
    }
    void TearDown() override {
        screen.Leave();
        inputState.KeyUp(kThrottle);
        inputState.KeyUp(kLean);
        inputState.codes = savedCodes;
    }
    void OnRideEnded(int) { ++ends; }

    // The throttle in bursts with some leaning back: the controls of frame number frame.
    static void Controls(int frame) {
        if (frame % 60 == 0) {
            inputState.KeyDown(kThrottle);
        }
        if (frame % 60 == 45) {
            inputState.KeyUp(kThrottle);
        }
        if (frame % 90 == 20) {
            inputState.KeyDown(kLean);
        }
        if (frame % 90 == 30) {
            inputState.KeyUp(kLean);
        }
    }

    // kRecordedFrames frames of riding, then Quit, unless the ride reached its end before: the replay the
    // cases watch. Returns the pictures.
    std::vector<Picture> RecordARide() {
        std::vector<Picture> pictures;
        screen.RequestRide(&record, -1, false);
        screen.Enter();
        ends = 0;
        for (int frame = 0; frame < kRecordedFrames && ends == 0; ++frame) {
            Controls(frame);
            screen.Frame(backBuffer, 0);
            pictures.push_back(Shown(backBuffer));
        }
        inputState.KeyUp(kThrottle);
        inputState.KeyUp(kLean);
        if (ends == 0) {
            screen.OnQuit();
        }
        screen.Leave();
        return pictures;
    }

    void Watch() {
        ends = 0;
        screen.RequestRide(&record, -1, true);
        screen.Enter();
    }

    // The replay watched from its start to its end without a key: every frame's picture and steps.
    void WatchUnbroken() {
        Watch();
        while (ends == 0 && unbroken.size() < 2 * kRecordedFrames) {
            screen.Frame(backBuffer, 0);
            if (ends == 0) {
                unbroken.push_back(Shown(backBuffer));
                steps.push_back(screen.world.rideSteps);
            }
        }
        screen.Leave();
    }
    // The unbroken replay's frame that shows the given steps.
    std::size_t FrameAt(std::int32_t at) const {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == at) {
                return i;
            }
        }
        return steps.size();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            screen.Frame(backBuffer, 0);
        }
    }

    TrackRecord record;
    SilentRideSounds silence;
    GameScreen screen;
    CGapiSurface backBuffer;
    std::array<std::int32_t, 4> savedCodes{};
    int ends = 0;
    std::vector<Picture> unbroken;
    std::vector<std::int32_t> steps;
};

TEST_F(ReplayControlsTest, AJumpShowsTheUnbrokenReplaysPictureAtThatStepAndPlaysOnAsItDid) {
    RecordARide();
    WatchUnbroken();
    ASSERT_GT(unbroken.size(), 300u);
    EXPECT_EQ(screen.ReplayLength(), steps.back()) << "the length is the steps to the last frame";

    // Each jump: frames played first, then the key; the frame after it must be the unbroken one at the
    // steps jumped to, and so must the next frames. The last one runs past the end and lands on the last
    // frame; the first back jump from near the start lands on the first frame.
    struct Jump {
        int framesBefore;
        int key;
        std::int32_t landsAt;  // steps, or 0: where it stood plus or minus kJumpSteps
    };
    const Jump jumps[] = {{19, VK_RIGHT, 0},
                          {0, VK_LEFT, 0},
                          {10, VK_LEFT, 2},
                          {130, VK_RIGHT, 0},
                          {0, VK_LEFT, 0},
                          {5, VK_RIGHT, 0},
                          {100, VK_RIGHT, steps.back() - steps.back() % 2}};
    Watch();
    // The first frame is drawn with the view the screen had before (it follows the rider from the second
    // on): a jump to the start shows this watch's own first frame.
    Frames(1);
    const Picture start = Shown(backBuffer);
    for (const Jump& jump : jumps) {
        Frames(jump.framesBefore);
        const std::int32_t before = screen.world.rideSteps;
        screen.KeyDown(jump.key);
        screen.Frame(backBuffer, 0);
        const std::int32_t want = jump.landsAt != 0
                                      ? jump.landsAt
                                      : before + (jump.key == VK_RIGHT ? 1 : -1) * GameScreen::kJumpSteps;
        ASSERT_EQ(screen.world.rideSteps, want) << "jumped from step " << before;
        const std::size_t frame = FrameAt(want);
        ASSERT_LT(frame, unbroken.size());
        EXPECT_TRUE(Shown(backBuffer) == (frame == 0 ? start : unbroken[frame]))
            << "the picture at step " << want;
        for (std::size_t next = frame + 1; next < std::min(frame + 3, unbroken.size()); ++next) {
            screen.Frame(backBuffer, 0);
            EXPECT_TRUE(Shown(backBuffer) == unbroken[next]) << "a frame after the jump to step " << want;
        }
    }
    EXPECT_EQ(ends, 0);
    Frames(3);
    EXPECT_EQ(ends, 1) << "the replay ends after its last frame, as unbroken";
}

TEST_F(ReplayControlsTest, APausedReplayStandsStillAndGoesOnAsIfNeverPaused) {
    RecordARide();
    WatchUnbroken();
    Watch();
    Frames(50);
    screen.KeyDown(VK_SPACE);
    Frames(1);
    EXPECT_TRUE(screen.ReplayPaused());
    const std::int32_t held = screen.world.rideSteps;
    EXPECT_EQ(held, steps[49]) << "the key is taken before the frame's steps";
    // Below the blinking replay icon and above the bar's label, the picture of the last frame played.
    const Picture first = Rows(Shown(backBuffer), kIconRows, kLabelTop);
    EXPECT_TRUE(first == Rows(unbroken[49], kIconRows, kLabelTop))
        << "the view stays where the last frame showed it";
    for (int i = 0; i < 30; ++i) {
        screen.Frame(backBuffer, 0);
        ASSERT_EQ(screen.world.rideSteps, held);
        ASSERT_TRUE(Rows(Shown(backBuffer), kIconRows, kLabelTop) == first) << "paused frame " << i;
    }
    // A jump while paused shows the frame jumped to and stays paused.
    screen.KeyDown(VK_RIGHT);
    Frames(1);
    EXPECT_TRUE(screen.ReplayPaused());
    const std::size_t landed = FrameAt(held + GameScreen::kJumpSteps);
    ASSERT_LT(landed, unbroken.size());
    EXPECT_TRUE(Rows(Shown(backBuffer), 0, kLabelTop) == Rows(unbroken[landed], 0, kLabelTop))
        << "the frame jumped to";
    // Z, a gamepad's A, resumes: the frames go on as the unbroken replay's, the view and the icon included.
    screen.KeyDown('Z');
    for (std::size_t frame = landed + 1; frame < landed + 60; ++frame) {
        screen.Frame(backBuffer, 0);
        ASSERT_EQ(screen.world.rideSteps, steps[frame]);
        ASSERT_TRUE(Shown(backBuffer) == unbroken[frame]) << "frame " << frame;
    }
    // Two presses between two frames cancel out.
    screen.KeyDown(VK_SPACE);
    screen.KeyDown(VK_SPACE);
    Frames(1);
    EXPECT_FALSE(screen.ReplayPaused());
}

TEST_F(ReplayControlsTest, UpAndDownChooseAmongTheSpeeds) {
    RecordARide();
    Watch();
    Frames(1);
    ASSERT_EQ(screen.world.rideSteps, 2);
    // Steps over eight frames after each change; a speed never goes beyond the fastest or the slowest.
    const struct {
        int presses;
        int key;
        int speed;
        std::int32_t stepsInEightFrames;
    } changes[] = {{1, VK_UP, 3, 32},  {1, VK_UP, 4, 64},  {3, VK_UP, 4, 64}, {3, VK_DOWN, 1, 8},
                   {1, VK_DOWN, 0, 4}, {2, VK_DOWN, 0, 4}, {1, VK_UP, 1, 8},  {1, VK_UP, 2, 16}};
    for (const auto& change : changes) {
        for (int i = 0; i < change.presses; ++i) {
            screen.KeyDown(change.key);
        }
        const std::int32_t before = screen.world.rideSteps;
        Frames(8);
        EXPECT_EQ(screen.ReplaySpeed(), change.speed);
        EXPECT_EQ(screen.world.rideSteps - before, change.stepsInEightFrames) << "speed " << change.speed;
    }
    // At a quarter of the speed a frame may stand on an odd step; a jump from there lands on a whole frame.
    screen.KeyDown(VK_DOWN);
    screen.KeyDown(VK_DOWN);
    Frames(3);
    ASSERT_EQ(screen.world.rideSteps % 2, 1);
    const std::int32_t before = screen.world.rideSteps;
    screen.KeyDown(VK_RIGHT);
    Frames(1);
    EXPECT_EQ(screen.world.rideSteps, before + GameScreen::kJumpSteps - 1);
}

TEST_F(ReplayControlsTest, TheBarShowsWhereTheReplayStandsAndARideRiddenHasNone) {
    const std::vector<Picture> ridden = RecordARide();
    // The frame the ride showed at the given steps (frame k runs steps 2k - 1 and 2k).
    const auto riddenAt = [&](std::int32_t at) -> const Picture& {
        return ridden[static_cast<std::size_t>(at / 2 - 1)];
    };
    Watch();
    Frames(120);
    const Picture watched = Shown(backBuffer);
    const std::int32_t length = screen.ReplayLength();
    ASSERT_GT(length, 0);
    const int edge = static_cast<int>(static_cast<std::int64_t>(screen.world.rideSteps) * 320 / length);
    ASSERT_GT(edge, 20);
    ASSERT_LT(edge, 300);

    // The ride's own frame at the same step but for the replay icon and the bar.
    const Picture& same = riddenAt(screen.world.rideSteps);
    EXPECT_TRUE(Rows(watched, kIconRows, kBarTop) == Rows(same, kIconRows, kBarTop));
    EXPECT_NE(Rows(watched, kBarTop, 240), Rows(same, kBarTop, 240));
    // The bar: the played part in one colour along each of its rows up to its tip, two columns of another,
    // the rest the ride's
    // picture darkened towards the dark blue of the replay icon's plate.
    for (int y = kBarTop; y < 240; ++y) {
        for (int x = 1; x < edge - 2; ++x) {
            ASSERT_EQ(watched[y * 320 + x], watched[y * 320]) << "row " << y << " at " << x;
        }
        EXPECT_NE(watched[y * 320 + edge - 2], watched[y * 320]) << "the tip";
        EXPECT_EQ(watched[y * 320 + edge - 1], watched[y * 320 + edge - 2]) << "the tip";
        EXPECT_NE(watched[y * 320 + edge - 1], watched[y * 320 + edge]) << "the played part ends at " << edge;
        for (int x = edge; x < 320; ++x) {
            const std::uint16_t ride = same[y * 320 + x];
            const std::uint16_t bar = watched[y * 320 + x];
            const int red = bar >> 11;
            const int green = (bar >> 5) & 0x3F;
            ASSERT_TRUE(red <= std::max(ride >> 11, 3) && green <= std::max((ride >> 5) & 0x3F, 4))
                << "the groove shades the ride's picture at " << x << ", " << y;
        }
    }

    // Paused, and at any speed but the normal one, a word above the bar's right end says so. The frames
    // compared show the same step as the ride did: paused where it stood, and after a jump.
    screen.KeyDown(VK_SPACE);
    Frames(1);
    const auto label = [](const Picture& p) { return Rows(p, kLabelTop, kBarTop); };
    EXPECT_TRUE(Rows(Shown(backBuffer), kIconRows, kLabelTop) == Rows(same, kIconRows, kLabelTop));
    EXPECT_NE(label(Shown(backBuffer)), label(same)) << "paused";
    const Picture pausedLabel = label(Shown(backBuffer));
    screen.KeyDown(VK_SPACE);
    screen.KeyDown(VK_UP);
    screen.KeyDown(VK_RIGHT);
    Frames(1);
    EXPECT_TRUE(Rows(Shown(backBuffer), kIconRows, kLabelTop) ==
                Rows(riddenAt(screen.world.rideSteps), kIconRows, kLabelTop));
    EXPECT_NE(label(Shown(backBuffer)), label(riddenAt(screen.world.rideSteps))) << "2x";
    screen.KeyDown(VK_DOWN);
    screen.KeyDown(VK_RIGHT);
    Frames(1);
    EXPECT_EQ(label(Shown(backBuffer)), label(riddenAt(screen.world.rideSteps))) << "nothing at 1x";
    screen.Leave();

    // Riding, the replay's keys are nobody's: the ride runs its two steps a frame.
    screen.RequestRide(&record, -1, false);
    screen.Enter();
    Frames(1);
    for (int key : {VK_SPACE, VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN, static_cast<int>('Z')}) {
        const std::int32_t before = screen.world.rideSteps;
        screen.KeyDown(key);
        Frames(1);
        EXPECT_EQ(screen.world.rideSteps, before + 2) << "key " << key;
    }
    EXPECT_FALSE(screen.ReplayPaused());
    EXPECT_FALSE(screen.hud.menuVisible);
}

TEST_F(ReplayControlsTest, TheInGameMenuTakesTheKeysWhileItIsOpen) {
    RecordARide();
    Watch();
    Frames(10);
    screen.KeyDown(VK_ESCAPE);
    ASSERT_TRUE(screen.hud.menuVisible) << "Escape opens the menu during a replay as during a ride";
    const std::int32_t held = screen.world.rideSteps;
    screen.KeyDown(VK_DOWN);
    EXPECT_EQ(screen.hud.menu.highlight, InGameMenu::kRestart) << "the arrows move the menu's highlight";
    screen.KeyDown(VK_UP);
    Frames(5);
    EXPECT_EQ(screen.world.rideSteps, held);
    EXPECT_EQ(screen.ReplaySpeed(), GameScreen::kNormalSpeed) << "nothing reached the replay";
    screen.KeyDown(VK_ESCAPE);  // continues
    ASSERT_FALSE(screen.hud.menuVisible);
    screen.KeyDown(VK_UP);
    Frames(1);
    EXPECT_EQ(screen.ReplaySpeed(), GameScreen::kNormalSpeed + 1);
    EXPECT_EQ(screen.world.rideSteps, held + 4);

    // Restart in the menu plays the replay from its start, its time and its bar with it.
    Frames(20);
    screen.KeyDown(VK_ESCAPE);
    screen.KeyDown(VK_DOWN);
    ASSERT_EQ(screen.hud.menu.highlight, InGameMenu::kRestart);
    screen.KeyDown(VK_RETURN);
    Frames(1);
    EXPECT_FALSE(screen.hud.menuVisible);
    EXPECT_FALSE(screen.world.paused);
    EXPECT_EQ(screen.world.rideSteps, 2) << "the replay's first frame";
    EXPECT_EQ(screen.ReplaySpeed(), GameScreen::kNormalSpeed + 1) << "at the speed chosen";
    Frames(1);
    EXPECT_EQ(screen.world.rideSteps, 6);
}

TEST_F(ReplayControlsTest, APauseHoldsTheEndFadeAndEverySpeedEndsAtTheReplaysLength) {
    // Full throttle on a track whose finish is near its start: the replay ends with the end fade.
    TrackFiles::CopyText(record.alphaPath, platform::Widen(Folder().filename().string()) + L"\\short.png");
    screen.RequestRide(&record, -1, false);
    screen.Enter();
    inputState.KeyDown(kThrottle);
    for (int frame = 0; frame < 1000 && ends == 0; ++frame) {
        screen.Frame(backBuffer, 0);
    }
    inputState.KeyUp(kThrottle);
    ASSERT_EQ(ends, 1) << "the ride never ended";
    ASSERT_NE(screen.world.finishSteps, GameWorld::kNotFinished);
    const std::int32_t rodeTo = screen.world.rideSteps;
    screen.Leave();

    for (int faster : {0, 2, -2}) {
        Watch();
        Frames(1);
        EXPECT_EQ(screen.ReplayLength(), rodeTo) << "as long as the ride";
        for (int i = 0; i < std::abs(faster); ++i) {
            screen.KeyDown(faster > 0 ? VK_UP : VK_DOWN);
        }
        bool held = false;
        for (int frames = 0; ends == 0 && frames < 4000; ++frames) {
            if (!held && screen.world.fadeLevel > 0) {
                held = true;
                screen.KeyDown(VK_SPACE);
                Frames(40);
                EXPECT_EQ(ends, 0) << "the fade holds while paused";
                EXPECT_TRUE(screen.ReplayPaused());
                screen.KeyDown(VK_SPACE);
            }
            screen.Frame(backBuffer, 0);
        }
        ASSERT_EQ(ends, 1);
        EXPECT_TRUE(held);
        EXPECT_EQ(screen.world.rideSteps, rodeTo)
            << "a replay ends at its length at any speed (" << faster << ")";
        screen.Leave();
    }
}

// Blood (the play menu's hidden switch) is sprayed at random where the head hits the ground: a jump back
// washes it off again, and a jump forward over the crash paints the very same pixels again.
TEST_F(ReplayControlsTest, BloodOnTheTrackFollowsTheJumpsPixelForPixel) {
    settings.blood = true;
    const auto bloodPixels = [&] {
        int count = 0;
        TiledSurface& picture = screen.track.visibleLayer;
        for (LONG y = 0; y < static_cast<LONG>(picture.GetHeight()); ++y) {
            for (LONG x = 0; x < static_cast<LONG>(picture.GetWidth()); ++x) {
                COLORREF colour = 0;
                count += SUCCEEDED(picture.GetPixel(x, y, &colour)) && colour == 200 ? 1 : 0;
            }
        }
        return count;
    };
    // Full throttle leaning forward: the bike goes over its front wheel and the rider lands on his head.
    constexpr int kLeanForward = 'F';
    inputState.codes[InputState::kLeanForward] = kLeanForward;
    screen.RequestRide(&record, -1, false);
    screen.Enter();
    inputState.KeyDown(kThrottle);
    inputState.KeyDown(kLeanForward);
    for (int frame = 0; frame < 300 && screen.hud.crashCount == 0; ++frame) {
        screen.Frame(backBuffer, 0);
    }
    inputState.KeyUp(kThrottle);
    inputState.KeyUp(kLeanForward);
    ASSERT_GT(screen.hud.crashCount, 0) << "no crash";
    const std::int32_t crashedAt = screen.world.rideSteps;
    ASSERT_GT(bloodPixels(), 0) << "the head never hit the ground";
    Frames(150);  // the rider lies on the ground, then rides on from the start
    screen.OnQuit();
    screen.Leave();

    Watch();
    Frames(1);
    EXPECT_EQ(bloodPixels(), 0) << "a replay begins on a clean track";
    std::map<std::int32_t, Picture> seen{{screen.world.rideSteps, Shown(backBuffer)}};
    while (screen.world.rideSteps < crashedAt + GameScreen::kJumpSteps - 20) {
        screen.Frame(backBuffer, 0);
        seen[screen.world.rideSteps] = Shown(backBuffer);
    }
    const int blood = bloodPixels();
    ASSERT_GT(blood, 0);
    const auto expectSeen = [&](const char* what) {
        const auto picture = seen.find(screen.world.rideSteps);
        ASSERT_NE(picture, seen.end()) << what << ": step " << screen.world.rideSteps;
        EXPECT_TRUE(Shown(backBuffer) == picture->second)
            << what << ": the picture at step " << screen.world.rideSteps;
    };
    screen.KeyDown(VK_LEFT);
    Frames(1);
    ASSERT_LT(screen.world.rideSteps, crashedAt);
    EXPECT_EQ(bloodPixels(), 0) << "washed off";
    expectSeen("before the crash");
    screen.KeyDown(VK_RIGHT);
    Frames(1);
    EXPECT_EQ(bloodPixels(), blood);
    expectSeen("after the crash again");
    settings.blood = false;
}

}  // namespace
