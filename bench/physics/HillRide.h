#pragma once
// The benchmark ride of the physics: a controlled ride over an 8000 x 1000 track of hills and steps, put back
// at the start 100 steps after each crash. Shared by the timed benchmark and the instruction counter.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "physics/BikeModel.h"
#include "support/TrackFixture.h"

namespace hillride {

inline int Hills(int x) {
    const int wave = std::abs((x * 3) % 600 - 300) / 4;
    const int step = (x / 900) % 2 == 1 ? 25 : 0;
    return 700 - wave + step;
}

inline fixture::MaskImage BigMask() {
    std::vector<int> markers;
    for (int x = 100; x < 8000; x += 800) {
        markers.push_back(x);
    }
    markers.push_back(7900);
    return fixture::MakeTrackMask(8000, 1000, Hills, fixture::kWhite, markers);
}

class Ride {
  public:
    explicit Ride(const TrackColumns& track_) : track(track_), model(track_) {
        model.tuning = BikeTuning::FromAdjustments(0.0f, 0.0f, 1.0f, 1.0f, 0.8f, 5.0f / 7.0f, false);
        model.ResetModel(track.StartX());
    }

    // One step: the controls of this step (they change every 9 steps), the physics, the ride's restarts.
    void Step() {
        std::uint32_t r = (step / 9) * 2654435761u;
        r ^= r >> 13;
        if (!model.crashed) {
            model.ApplyControls((r & 3u) != 0, (r & 0x30u) == 0x30u, (r & 0x100u) != 0, (r & 0x400u) != 0);
        }
        model.PhysicsStep();
        if ((model.crashed && ++model.crashTimer > 100) || model.centrePoint.position.x > 7800.0f) {
            model.ResetModel(track.StartX());
        }
        ++step;
    }

    const TrackColumns& track;
    BikeModel model;
    std::uint32_t step = 0;
};

}  // namespace hillride
