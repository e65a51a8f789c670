/*
 * Steps a game world directly, without a screen, and checks the rules of a ride: where a crash
 * puts the bike back, what a retry costs, how the ride ends and what goes into the replay file.
 * Each test builds a flat track in memory and gives the world silent sounds and a recorder with
 * its own file. BeginRide comes first, then PlaceAt, CrashHead or Step move the ride on, and
 * EndRide has to come before the recording is read. The hud belongs to the test but is changed by
 * the world, which keeps the retries and crashes there.
 */
#include "game/GameWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/ErrorReporter.h"
#include "drawkit/CGapiSurface.h"
#include "game/GameHud.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/Replay.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/Camera.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "support/TrackFixture.h"
#include "toolkit/ImageLoader.h"

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 300;
// y grows downwards, so a smaller y is higher above the ground at row 250.
constexpr int kGround = 250;
constexpr int kStart = 60;
constexpr int kCheckpoint = 500;
constexpr int kFinish = 2200;

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A flat track with its start, one checkpoint and the finish, and a world riding it silently with its
// own replay file.
class GameWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const fixture::MaskImage mask = fixture::MakeTrackMask(
            kWidth, kHeight, [](int) { return kGround; }, fixture::kWhite, {kStart, kCheckpoint, kFinish});
        // The columns are built straight from the mask, so no picture files are needed.
        fixture::BuildColumns(track, mask);
        track.visibleLayer.CreateSurface(0, kWidth, kHeight);
        settings.ResetBikeAdjustments();
        // Off by default, so that crashes leave the visible layer alone; the test about blood
        // turns it on for itself.
        settings.blood = false;
        gravity = 0.16f;
        world.UseSounds(silence);
        world.UseReplay(recorder);
    }

    void TearDown() override {
        // Ends the ride before the recording is removed. Some tests have called EndRide already,
        // so it has to bear a second call.
        world.EndRide();
        std::filesystem::remove(replayFile);
    }

    // Turns the standing bike and rider upside down about the centre point (a rigid turn keeps every spring
    // as it was) and lowers it until only the head is in the ground, then steps once: the physics' crash
    // test finds the head.
    void CrashHead() {
        // Every point of bike and rider has to be in this list. One left out would stay where it
        // was while the others turn, and its springs would be torn out of length.
        const std::vector<MassPoint*> points = {
            &world.rearWheel,      &world.frontWheel,  &world.centrePoint, &world.frontFramePoint,
            &world.rearFramePoint, &world.frontAnchor, &world.rearAnchor,  &world.headPoint,
            &world.hipPoint,       &world.footPoint,   &world.handPoint};
        const Vector2 centre = world.centrePoint.position;
        for (MassPoint* p : points) {
            // Mirroring through the centre is a half turn: a head 30 above the centre lands 30
            // below it, and the centre point stays in place. The centre was copied beforehand
            // because its own point is in the list.
            p->position = centre + centre - p->position;
            p->velocity = Vector2(0.0f, 0.0f);
        }
        // Puts the head at y = 255, five pixels into the ground. With the head at 235 after the
        // turn, every point moves down by 20.
        const float drop = static_cast<float>(kGround) + 5.0f - world.headPoint.position.y;
        for (MassPoint* p : points) {
            p->position.y = p->position.y + drop;
        }
        world.Step(false);
    }

    int CentreX() const { return xInt(world.centrePoint.position); }

    // Steps while the rider is down; returns how many steps it took until the bike was put back.
    int StepsUntilPutBack() {
        // Returns 0 if the rider is not down, and 1000 if the bike is never put back, which fails
        // the callers' checks instead of hanging.
        int steps = 0;
        while (world.crashed && steps < 1000) {
            world.Step(false);
            ++steps;
        }
        return steps;
    }

    // Declared before the recorder, which is built from it; members are initialised in the order
    // of their declaration.
    const std::filesystem::path replayFile =
        std::filesystem::current_path() / ("GameWorldTest-" + std::to_string(::getpid()) + ".replay");
    Track track;
    GameHud hud;
    SilentRideSounds silence;
    GameWorld world{&track, &hud};
    Replay recorder{replayFile};
};

TEST_F(GameWorldTest, BeginRidePlacesTheBikeStandingAtTheStart) {
    world.BeginRide(-1, false);
    EXPECT_FALSE(world.crashed);
    EXPECT_FALSE(world.finished);
    EXPECT_FALSE(world.limitedRetries);
    EXPECT_EQ(hud.retries, -1);
    EXPECT_NEAR(CentreX(), kStart, 2);
    EXPECT_EQ(world.posture.value, 0.5f);
    // Standing on both wheels after the 20 settling steps.
    EXPECT_NEAR(world.rearWheel.position.y, kGround - 11.0f, 1.5f);
    // The wheel centres rest about 11 pixels above the ground: 250 - 11 = 239, with 1.5 allowed
    // for the springs.
    EXPECT_NEAR(world.frontWheel.position.y, kGround - 11.0f, 1.5f);
}

TEST_F(GameWorldTest, FreeRideRestartsAtTheFurthestCheckpointAfterEveryCrash) {
    world.BeginRide(-1, false);
    // x = 650 is past the checkpoint at 500, which moves the restart point there from the start.
    world.PlaceAt(kCheckpoint + 150);
    EXPECT_EQ(track.RestartX(), kCheckpoint);
    for (int crash = 1; crash <= 6; ++crash) {
        SCOPED_TRACE(crash);
        CrashHead();
        ASSERT_TRUE(world.crashed);
        // The count stops at 4, so the fifth and sixth crash still show 4, and in a free ride
        // nothing more comes of it.
        EXPECT_EQ(hud.crashCount, std::min(crash, 4));
        // The crash step counts as the first of the 100 the rider lies on the ground.
        EXPECT_EQ(StepsUntilPutBack(), 100);
        EXPECT_NEAR(CentreX(), kCheckpoint, 2);
        EXPECT_FALSE(world.finished);
    }
    EXPECT_EQ(hud.crashCount, 4);
    EXPECT_TRUE(world.RideVerdict());
}

TEST_F(GameWorldTest, ChampionshipFourthCrashUsesARetryAndRestartsAtTheStart) {
    world.BeginRide(2, false);
    world.PlaceAt(kCheckpoint + 150);
    // The first three crashes cost no retry and go back to the checkpoint; the fourth takes one,
    // clears the count and goes back to the start.
    for (int crash = 1; crash <= 3; ++crash) {
        CrashHead();
        StepsUntilPutBack();
        EXPECT_NEAR(CentreX(), kCheckpoint, 2) << crash;
        EXPECT_EQ(hud.retries, 2);
    }
    CrashHead();
    EXPECT_EQ(hud.crashCount, 4);
    StepsUntilPutBack();
    EXPECT_EQ(hud.retries, 1);
    EXPECT_EQ(hud.crashCount, 0);
    EXPECT_EQ(track.RestartX(), kStart);
    EXPECT_NEAR(CentreX(), kStart, 2);
    EXPECT_FALSE(world.finished);

    // The retry is marked in the recording as a restart (code 5).
    world.EndRide();
    const std::vector<unsigned char> bytes = ReadFile(replayFile);
    // A recording is made of entries of three bytes, and the last byte of each is its code. That
    // is why the loop starts at index 2 and moves on by 3.
    ASSERT_EQ(bytes.size() % 3, 0u);
    int restarts = 0;
    for (std::size_t i = 2; i < bytes.size(); i += 3) {
        restarts += bytes[i] == 5 ? 1 : 0;
    }
    EXPECT_EQ(restarts, 1);
}

TEST_F(GameWorldTest, ChampionshipWithoutRetriesLosesAtTheFourthCrashThroughTheFade) {
    world.BeginRide(0, false);
    for (int crash = 1; crash <= 3; ++crash) {
        CrashHead();
        StepsUntilPutBack();
    }
    CrashHead();
    // Together with the crash step these make 100, and the ride is still undecided. The next step
    // is the one that would put the bike back, and with no retry left it ends the ride instead.
    for (int i = 0; i < 99; ++i) {
        world.Step(false);
    }
    EXPECT_FALSE(world.finished);
    world.Step(false);
    EXPECT_TRUE(world.finished);
    EXPECT_TRUE(world.crashed) << "the bike is not put back";
    for (int i = 0; i < 50; ++i) {
        world.Step(false);
    }
    EXPECT_TRUE(world.crashed);
    EXPECT_EQ(hud.retries, 0);

    int frames = 0;
    while (!world.leaveRequested && frames < 100) {
        world.AdvanceEndFade();
        ++frames;
    }
    EXPECT_EQ(frames, 14);
    // The ride counts as finished here although it was lost; the verdict is what tells the two
    // apart.
    EXPECT_FALSE(world.RideVerdict());

    // From the decision on, every step ends the recording once more.
    world.EndRide();
    const std::vector<unsigned char> bytes = ReadFile(replayFile);
    // The deciding step and the 50 after it make 51 end entries, which are the last 153 bytes of
    // the file.
    ASSERT_GE(bytes.size(), 3u * 51);
    for (std::size_t i = bytes.size() - 3 * 51; i < bytes.size(); i += 3) {
        ASSERT_EQ(bytes[i + 2], 0) << "end marker";
    }
}

TEST_F(GameWorldTest, CrossingTheFinishEndsTheRideWonAndTheHeadMayTouchTheGroundAfterwards) {
    world.BeginRide(1, false);
    world.PlaceAt(kFinish + 20);
    EXPECT_TRUE(world.finished);
    EXPECT_FALSE(world.crashed);
    // The head goes into the ground as in the other tests, but after the finish this is no crash
    // and is not counted.
    CrashHead();
    EXPECT_FALSE(world.crashed);
    EXPECT_EQ(hud.crashCount, 0);

    const int expected[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130};
    for (int level : expected) {
        world.AdvanceEndFade();
        ASSERT_EQ(world.fadeLevel, level);
        ASSERT_FALSE(world.leaveRequested);
    }
    // The fourteenth call leaves the level at 130 and asks to leave instead.
    world.AdvanceEndFade();
    EXPECT_EQ(world.fadeLevel, 130);
    EXPECT_TRUE(world.leaveRequested);
    EXPECT_TRUE(world.RideVerdict());
}

TEST_F(GameWorldTest, RestartFromThePausedMenuCostsARetryAndPutsTheBikeAtTheStartWithinAFrame) {
    world.BeginRide(2, false);
    world.PlaceAt(kCheckpoint + 150);
    // One crash makes the count 1, so the 0 expected below shows that the restart cleared it.
    CrashHead();
    StepsUntilPutBack();
    hud.menuVisible = true;
    world.SetPaused(true);
    world.Step(false);
    EXPECT_NEAR(CentreX(), kCheckpoint, 2) << "paused: nothing moves";

    world.restartRequested = true;
    // Two steps are what one frame runs. The request is carried out even though the world is
    // paused, and it ends the pause.
    world.Step(false);
    world.Step(false);
    EXPECT_FALSE(world.restartRequested);
    EXPECT_FALSE(hud.menuVisible);
    EXPECT_FALSE(world.paused);
    EXPECT_FALSE(world.crashed);
    EXPECT_EQ(hud.retries, 1);
    EXPECT_EQ(hud.crashCount, 0);
    EXPECT_EQ(track.RestartX(), kStart);
    EXPECT_NEAR(CentreX(), kStart, 2);
}

TEST_F(GameWorldTest, ReplayEndedByQuittingLeavesAtTheQuitStepWithoutAFade) {
    world.BeginRide(-1, false);
    // 37 frames of two steps each give 74, an even number as in a real ride.
    const int riddenSteps = 2 * 37;
    for (int i = 0; i < riddenSteps; ++i) {
        world.Step(false);
    }
    world.Recorder().End();  // what Quit does
    world.EndRide();

    world.BeginRide(-1, true);
    int steps = 0;
    // The limit keeps a replay that never asks to leave from looping for ever; the count would
    // then be 1000 and not 74.
    while (!world.leaveRequested && steps < 1000) {
        world.Step(false);
        ++steps;
    }
    EXPECT_EQ(steps, riddenSteps);
    EXPECT_FALSE(world.finished);
    EXPECT_EQ(world.fadeLevel, 0);
}

TEST_F(GameWorldTest, EngineFollowsTheThrottleAndIdlesAtACrash) {
    // Accelerate pressed at step 21, the first after the settling steps, and held.
    const unsigned char record[3] = {0, 21, 1};
    // Written before BeginRide, which plays this file back. The entry reads as step 21 and code 1,
    // the throttle.
    std::ofstream(replayFile, std::ios::binary).write(reinterpret_cast<const char*>(record), sizeof record);
    world.UseSounds(
        world.sounds);  // the sound library is not started: the engine's states run without samples
    world.BeginRide(-1, true);
    EXPECT_EQ(world.sounds.State(), GameSounds::kIdling);
    EXPECT_EQ(world.sounds.Target(), GameSounds::kIdling);
    // The beginning of the ride has used up steps 1 to 20 for settling, so this is step 21 and the
    // recorded key takes effect.
    world.Step(false);
    EXPECT_EQ(world.sounds.Target(), GameSounds::kRunningHigh);
    CrashHead();
    EXPECT_TRUE(world.crashed);
    EXPECT_EQ(world.sounds.Target(), GameSounds::kIdling);
    world.Step(false);
    EXPECT_EQ(world.sounds.Target(), GameSounds::kIdling) << "the controls are not read while down";
    world.EndRide();
    EXPECT_EQ(world.sounds.State(), GameSounds::kEngineOff);
}

TEST_F(GameWorldTest, BloodSplashesOnlyOpaquePixelsNearTheHead) {
    // Left half transparent, right half grey.
    RECT left{0, 0, 1000, kHeight};
    RECT right{1000, 0, kWidth, kHeight};
    CGapiSurface picture;
    picture.CreateSurface(0, kWidth, kHeight);
    // Magenta marks transparent pixels; grey stands for ground that can be stained.
    picture.FillRect(&left, 0xff00ff, 0, nullptr);
    picture.FillRect(&right, 0x808080, 0, nullptr);
    track.visibleLayer.CreateSurface(picture);
    // A fixed seed makes the splash the same in each run.
    platform::SeedRandom(7);
    world.SplashBlood(1000, 100, 15);

    int red = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 900; x < 1100; ++x) {
            COLORREF c = 0;
            track.visibleLayer.GetPixel(x, y, &c);
            // The surface keeps 5 or 6 bits of each colour, so 0xFF reads back as 0xF8, while 0x80
            // fits and stays as it is.
            const COLORREF before = x < 1000 ? 0xF800F8 : 0x808080;
            if (c == before) {
                continue;
            }
            ++red;
            EXPECT_EQ(c, 0x0000C8u) << x << "," << y;
            EXPECT_GE(x, 1000);
            EXPECT_LE(std::abs(x - 1000), 14);
            // A size of 15 reaches at most 14 pixels sideways and 7 up or down, half as far.
            EXPECT_LE(std::abs(y - 100), 7);
        }
    }
    // Without this the test would also pass if nothing had been splashed.
    EXPECT_GT(red, 10);
}

TEST_F(GameWorldTest, HeadCrashSplashesBloodOnlyWhenBloodIsOn) {
    CGapiSurface grey;
    grey.CreateSurface(0, kWidth, kHeight);
    grey.FillRect(nullptr, 0x808080, 0, nullptr);
    track.visibleLayer.CreateSurface(grey);
    const auto countRed = [&] {
        int red = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < 400; ++x) {
                COLORREF c = 0;
                track.visibleLayer.GetPixel(x, y, &c);
                red += c == 0x0000C8u ? 1 : 0;
            }
        }
        return red;
    };
    world.BeginRide(-1, false);
    CrashHead();
    EXPECT_EQ(countRed(), 0);
    // The bike has to be standing again before the second crash, since CrashHead turns over
    // whatever posture it finds.
    StepsUntilPutBack();
    settings.blood = true;
    CrashHead();
    // The setting is global, so it is turned off again before the check.
    settings.blood = false;
    EXPECT_GT(countRed(), 0);
}

}  // namespace
