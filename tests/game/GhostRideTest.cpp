/*
 * Checks that a ghost replaying a stored best ride moves exactly as that replay does when played
 * alone, fades out after its finish and leaves the player's game untouched. The fixture draws a
 * small track and builds a ride with several crashes on it. One helper plays the ride in an
 * ordinary GameWorld and keeps its state after every step, and the first test holds the ghost
 * against that list. Settings, gravity and the random numbers are global, so the tests set them
 * before a ride begins.
 */
#include "game/GhostRide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/GameHud.h"
#include "game/GameWorld.h"
#include "game/Replay.h"
#include "game/RideRecords.h"
#include "game/RideSounds.h"
#include "game/Settings.h"
#include "physics/MassPoint.h"
#include "physics/Track.h"
#include "platform/System.h"
#include "support/RideState.h"
#include "support/TrackFixture.h"

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 300;
constexpr int kStart = 60;
constexpr int kFinish = 2800;
// Bounds the riding loops, so a ride that never reaches the finish fails an assertion instead of
// looping forever.
constexpr int kMaxSteps = 6000;

// Flat ground with two steps up and down that throw the bike.
int GroundRow(int x) {
    // Both bounds are exclusive: column 900 is still at row 250 and column 901 is the first at
    // 230.
    if (x > 900 && x < 960) {
        return 230;
    }
    if (x > 1500 && x < 1700) {
        return 215;
    }
    return 250;
}

// A replay in the file's format from (step, code) pairs in step order, steps counted from 1.
std::vector<unsigned char> ReplayOf(const std::vector<std::pair<int, int>>& events) {
    std::vector<unsigned char> bytes;
    int last = 0;
    for (const auto& [step, code] : events) {
        // The gap goes out high byte first. Step 400 after step 40 gives 360, written as 1 and 104
        // (256 + 104). Events must be in rising order and at most 65535 steps apart to fit the two
        // bytes.
        const int gap = step - last;
        last = step;
        bytes.push_back(static_cast<unsigned char>(gap >> 8));
        bytes.push_back(static_cast<unsigned char>(gap & 0xFF));
        bytes.push_back(static_cast<unsigned char>(code));
    }
    return bytes;
}

// A ride that is thrown at the first step time after time (restarting from the checkpoint before it, its
// own), and is started over from the start on the way.
std::vector<unsigned char> TumblingRide() {
    return ReplayOf({{1, Replay::kAccelerate},
                     {40, Replay::kLeanBackward},
                     {400, Replay::kLeanBackward},
                     {500, Replay::kLeanForward},
                     {520, Replay::kLeanForward},
                     {700, Replay::kLeanBackward},
                     {1100, Replay::kLeanBackward},
                     {1300, Replay::kRestart},
                     {1500, Replay::kLeanBackward},
                     {1560, Replay::kLeanBackward}});
}

class GhostRideTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The marks run from the start to the finish. The one at 800 lies before the first raised
        // stretch, and the one at 1600 on top of the second, which covers 1501 to 1699.
        const fixture::MaskImage mask =
            fixture::MakeTrackMask(kWidth, kHeight, GroundRow, fixture::kWhite, {kStart, 800, 1600, kFinish});
        fixture::BuildColumns(track, mask);
        settings.ResetBikeAdjustments();
        settings.blood = false;
        gravity = 0.16f;
    }
    void TearDown() override { settings.ResetBikeAdjustments(); }

    // The best ride: its replay and a bike adjusted away from the defaults.
    static BestRide Best(int mode) {
        BestRide best;
        best.steps = 1000;
        best.mode = mode;
        // These values also differ from what the first test later puts in the settings (rear
        // pressure 0.3 against 1.0, engine 0.2 against 0.0), so a ghost that read the settings
        // would drift from the recorded ride.
        best.rearPressure = 0.3f;
        best.frontPressure = 0.1f;
        best.rearSpring = 0.9f;
        best.frontSpring = 0.7f;
        best.engine = 0.2f;
        best.driverSpeed = 0.55f;
        best.replay = TumblingRide();
        return best;
    }

    // The replay played alone, as "View replay" plays it, with the settings the ride was ridden with: the
    // state after each step, up to the step that crosses the finish line.
    std::vector<std::vector<std::uint32_t>> AloneStates(const BestRide& best, int* crashes) {
        settings.rear_pressure = best.rearPressure;
        settings.front_pressure = best.frontPressure;
        settings.rear_spring = best.rearSpring;
        settings.front_spring = best.frontSpring;
        settings.engine = best.engine;
        settings.driver_speed = best.driverSpeed;
        // A separate track with the same ground and marks, so that checkpoints passed here do not
        // move the restart point of the fixture's track, which the ghost is given afterwards.
        Track alone;
        alone.columns = track.columns;
        alone.markers = track.markers;
        alone.finishX = track.finishX;
        alone.ResetRestart();
        GameHud hud;
        SilentRideSounds silence;
        Replay recording;
        recording.PlayFromMemory(best.replay);
        GameWorld world(&alone, &hud);
        world.UseSounds(silence);
        world.UseReplay(recording);
        world.BeginRide(best.mode, true);
        std::vector<std::vector<std::uint32_t>> states;
        // Entry 0 is the state before any step, so entry n is the state after step n.
        states.push_back(support::RideStateOf(world));
        *crashes = 0;
        // A crash lasts over many steps, so only the change from riding to crashed is counted.
        for (int step = 0; step < kMaxSteps && !world.finished; ++step) {
            const bool wasCrashed = world.crashed;
            world.Step(false);
            *crashes += world.crashed && !wasCrashed ? 1 : 0;
            states.push_back(support::RideStateOf(world));
        }
        world.EndRide();
        // Back to the defaults, so the ghost cannot pick up the right bike from settings left
        // behind by this ride.
        settings.ResetBikeAdjustments();
        return states;
    }

    Track track;
    // SetUp leaves this one as constructed; only the fade test rides it.
    Track flat;
};

TEST_F(GhostRideTest, TheGhostRidesTheBestRideBitForBitAsItsReplayPlayedAlone) {
    for (const int mode : {-1, 2}) {
        SCOPED_TRACE(mode);
        const BestRide best = Best(mode);
        int crashes = 0;
        const std::vector<std::vector<std::uint32_t>> alone = AloneStates(best, &crashes);
        EXPECT_GE(crashes, 4) << "the ride crashes time after time: restarts at checkpoints are ridden too";
        // The state ends with the ride's flags and counters: the fifth word from the end is 1 once
        // the finish is crossed, and the last one counts the times the ride was started over.
        const std::vector<std::uint32_t>& last = alone.back();
        ASSERT_EQ(last[last.size() - 5], 1u)
            << "the ride crosses the finish line within " << kMaxSteps << " steps";
        EXPECT_GE(last[last.size() - 1], 1u) << "the ride was started over on its way";

        // The player's own settings differ: the ghost keeps to the bike its ride was ridden on.
        settings.engine = 0.0f;
        settings.rear_pressure = 1.0f;
        GhostRide ghost;
        ghost.Begin(track, best);
        ASSERT_TRUE(ghost.Active());
        ASSERT_EQ(support::RideStateOf(ghost.World()), alone[0])
            << "placed at the start and settled as the replay is";
        // Entry 0 was compared above, so the loop starts at 1. It stops at the first difference,
        // since the steps after it would most likely differ too and hide where the rides parted.
        for (std::size_t step = 1; step < alone.size(); ++step) {
            ghost.Step();
            ASSERT_EQ(support::RideStateOf(ghost.World()), alone[step]) << "after step " << step;
        }
        // The step that crosses the finish still shows the ghost at full opacity; the fade begins
        // with the steps after it.
        EXPECT_EQ(ghost.Opacity(), GhostRide::kOpacity);
    }
}

TEST_F(GhostRideTest, AfterItsFinishTheGhostFadesOutAndARestartRidesItAgain) {
    BestRide best = Best(-1);
    best.replay = ReplayOf({{1, Replay::kAccelerate}});
    GhostRide ghost;
    ghost.Begin(flat, best);
    int steps = 0;
    while (!ghost.World().finished && steps < kMaxSteps) {
        ghost.Step();
        ++steps;
    }
    ASSERT_TRUE(ghost.World().finished);
    DWORD last = ghost.Opacity();
    // Covers kFadeSteps - 1 steps, each of which must lower the opacity. The one further step
    // after the loop completes the fade and turns the ghost inactive.
    for (int i = 1; i < GhostRide::kFadeSteps; ++i) {
        ghost.Step();
        EXPECT_LT(ghost.Opacity(), last) << "fading, step " << i;
        last = ghost.Opacity();
    }
    ghost.Step();
    EXPECT_FALSE(ghost.Active());
    EXPECT_EQ(ghost.Opacity(), 0u);

    // A ghost that has only begun is the reference, so the restarted one must match it in every
    // word, with nothing left over from the finished ride.
    const std::vector<std::uint32_t> atStart = [&] {
        GhostRide fresh;
        fresh.Begin(flat, best);
        return support::RideStateOf(fresh.World());
    }();
    ghost.Restart();
    EXPECT_TRUE(ghost.Active());
    EXPECT_EQ(support::RideStateOf(ghost.World()), atStart) << "the player started over: so does the ghost";

    ghost.End();
    ghost.Restart();
    EXPECT_FALSE(ghost.Active()) << "an ended ghost has no ride to start over";
}

TEST_F(GhostRideTest, TheGhostLeavesThePlayersTrackAndTheRandomNumbersAlone) {
    settings.blood = true;  // a crash of the head splashes blood, drawn with random numbers
    const int restartBefore = track.RestartX();
    platform::SeedRandom(1234);
    // The first number after the seed is noted and the seed set again. A draw during the ghost's
    // ride would move the sequence on, and the last check would then get a later number.
    const DWORD expected = platform::Random();
    platform::SeedRandom(1234);
    GhostRide ghost;
    ghost.Begin(track, Best(-1));
    int crashes = 0;
    for (int step = 0; step < kMaxSteps && !ghost.World().finished; ++step) {
        const bool wasCrashed = ghost.World().crashed;
        ghost.Step();
        crashes += ghost.World().crashed && !wasCrashed ? 1 : 0;
    }
    // Without a crash there would be no splash to draw random numbers for, and the check on them
    // would prove nothing.
    ASSERT_GE(crashes, 1);
    EXPECT_EQ(track.RestartX(), restartBefore) << "the ghost's checkpoints are its own";
    EXPECT_EQ(platform::Random(), expected);
}

}  // namespace
