#pragma once
// A scripted newcomer: a player who rides a track for the first time, as a person would, to measure how hard
// a track is for people rather than for the solver.
//
// It sees only what the screen shows: the bike's pitch (the line through its wheels), its speed, and the
// ground from the bike to the right edge of the screen (the camera looks 80 pixels ahead of the hip, so the
// screen reaches 240 pixels past it). It holds the throttle, leans against the pitch the ground asks
// for, and lets go of the throttle when the front wheel climbs too high, in the air, and at speed before a
// steep rise or a sharp bend of the ground. It never brakes.
// Every decision reaches the controls only after a reaction time of 150 to 250 ms (drawn anew for each
// decision), and no control changes more often than a finger can tap it.

#include <cstdint>
#include <deque>

#include "physics/BikeModel.h"
#include "physics/TrackColumns.h"

// A small deterministic generator, so that a seed gives the same ride on every machine and library.
class NewcomerRandom {
  public:
    explicit NewcomerRandom(std::uint64_t seed)
        : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // A whole number from lo to hi, both included.
    int Between(int lo, int hi);

  private:
    std::uint64_t state;
};

struct NewcomerControls {
    bool accelerate = false;
    bool brake = false;
    bool leanForward = false;
    bool leanBackward = false;
};

class Newcomer {
  public:
    static constexpr int kStepsPerFrame = 2;
    static constexpr int kStepsPerSecond = 40;
    static constexpr int kFastestReaction = 6;   // steps: 150 ms
    static constexpr int kSlowestReaction = 10;  // steps: 250 ms
    static constexpr int kShortestHold = 4;      // steps a control stays as it is after a change: 100 ms
    static constexpr int kScreenAhead = 240;     // pixels of ground visible right of the hip

    Newcomer(const TrackColumns& track, std::uint64_t seed) : track(track), random(seed) {}

    // Looks at the screen of this frame (the bike as it is drawn) and decides; the decision waits for its
    // reaction time. A crashed rider decides nothing: the next placement starts from released controls.
    void LookAt(const BikeModel& bike);
    // The controls held in this physics step.
    NewcomerControls Step();
    // The bike was placed again after a crash: the player lets go of everything and starts afresh.
    void Replaced();

  private:
    struct Decision {
        std::int64_t due;
        NewcomerControls controls;
    };

    NewcomerControls Decide(const BikeModel& bike) const;  // from the last wanted controls
    float GroundSlope(float fromX, float toX) const;

    const TrackColumns& track;
    NewcomerRandom random;
    std::deque<Decision> pending;
    NewcomerControls held;
    NewcomerControls wanted;
    std::int64_t step = 0;
    std::int64_t lastChange[4] = {-100, -100, -100, -100};
};
