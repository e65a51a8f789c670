// A ride is reproduced bit for bit from its control states: the replays depend on it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "physics/BikeModel.h"
#include "support/TrackFixture.h"

namespace {

constexpr int kSteps = 5000;

// Hills, dips and a step, in whole pixels so that the track itself is exact.
int Ground(int x) {
    const int wave = std::abs((x * 3) % 600 - 300) / 4;  // slopes of 3/4
    const int step = (x / 900) % 2 == 1 ? 25 : 0;
    return 380 - wave + step;
}

struct Controls {
    bool accelerate, brake, forward, backward;
};

// A fixed sequence of control states that changes every few steps: riding, leaning, braking, both at once.
Controls ControlsAt(int step) {
    std::uint32_t r = static_cast<std::uint32_t>(step / 7) * 2654435761u;
    r ^= r >> 13;
    return Controls{(r & 3u) != 0, (r & 0x30u) == 0x30u, (r & 0x100u) != 0 && (r & 0x200u) == 0,
                    (r & 0x400u) != 0 && (r & 0x800u) == 0};
}

std::uint64_t Mix(std::uint64_t h, float f) {
    h ^= std::bit_cast<std::uint32_t>(f);
    return h * 1099511628211u;
}

std::uint64_t Mix(std::uint64_t h, const MassPoint& p) {
    h = Mix(h, p.position.x);
    h = Mix(h, p.position.y);
    h = Mix(h, p.velocity.x);
    return Mix(h, p.velocity.y);
}

// Rides the sequence, putting the bike back 100 steps after each crash as the ride rules do, and returns the
// hash of every point, wheel spin and posture value after every step.
std::uint64_t RideTrace(const TrackColumns& track, int* crashes) {
    BikeModel model(track);
    model.tuning = BikeTuning::FromAdjustments(0.3f, 0.6f, 0.9f, 0.2f, 1.0f, 0.5f, true);
    model.ResetModel(track.StartX());
    std::uint64_t h = 14695981039346656037u;
    *crashes = 0;
    for (int step = 0; step < kSteps; ++step) {
        const Controls c = ControlsAt(step);
        const bool wasCrashed = model.crashed;
        if (!model.crashed) {
            model.ApplyControls(c.accelerate, c.brake, c.forward, c.backward);
        }
        model.PhysicsStep();
        if (model.crashed && !wasCrashed) {
            ++*crashes;
        }
        if (model.crashed && ++model.crashTimer > 100) {
            model.ResetModel(track.StartX());
        }
        for (const MassPoint* p : std::initializer_list<const MassPoint*>{
                 &model.rearWheel, &model.frontWheel, &model.centrePoint, &model.frontFramePoint,
                 &model.rearFramePoint, &model.frontAnchor, &model.rearAnchor, &model.headPoint,
                 &model.hipPoint, &model.footPoint, &model.handPoint}) {
            h = Mix(h, *p);
        }
        h = Mix(h, model.rearWheel.spin);
        h = Mix(h, model.frontWheel.angle);
        h = Mix(h, model.posture.value);
        h = Mix(h, model.throttle.value);
    }
    return h;
}

TEST(DeterminismTest, TheSameControlsGiveTheSameRide) {
    TrackColumns track;
    fixture::BuildColumns(track,
                          fixture::MakeTrackMask(4000, 480, Ground, fixture::kWhite, {120, 2000, 3900}));
    int crashes1 = 0;
    int crashes2 = 0;
    const std::uint64_t first = RideTrace(track, &crashes1);
    const std::uint64_t second = RideTrace(track, &crashes2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(crashes1, crashes2);
    EXPECT_GT(crashes1, 0);  // the ride covers the crashed state too

    // The trace of this build's arithmetic. It changes only with a deliberate change of the physics, and the
    // commit that changes it says why: recorded replays no longer play back the same.
    EXPECT_EQ(first, 0x0c39eac2ef522d9eu) << std::hex << first;
}

}  // namespace
