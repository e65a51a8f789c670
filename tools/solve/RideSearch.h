#pragma once
// A deterministic search for controls that ride a track from its start to its finish without a crash.
//
// Beam search over control changes: every kSegment steps each kept ride tries the nine combinations of
// throttle (off, on, brake) and lean (none, forward, back). Rides that crash, or that fall into a pit they
// cannot climb out of, are dropped; the others are ranked by progress plus a reward for keeping the
// crash-sensitive points clear of the ground, with at most one ride per coarse state and a share of the beam
// per speed band, so that slow and careful rides survive beside fast ones.

#include <cstdint>
#include <vector>

#include "physics/BikeTuning.h"
#include "physics/TrackColumns.h"

struct Controls {
    bool accelerate = false;
    bool brake = false;
    bool leanForward = false;
    bool leanBackward = false;
};

struct SearchResult {
    bool finished = false;
    std::vector<Controls> steps;  // one per physics step after the bike has settled at the start
    std::int64_t expanded = 0;    // segments simulated
    float margin = 0;             // smallest clearance of a crash-sensitive point over the ride, in pixels
    float furthest = 0;           // the furthest column reached by any kept ride
};

class RideSearch {
  public:
    static constexpr int kSegment = 6;
    static constexpr int kSettlingSteps = 20;

    RideSearch(const TrackColumns& track, const BikeTuning& tuning) : track(track), tuning(tuning) {}

    // The gravity in force is the process-wide one of the mass points.
    SearchResult Run(int beamWidth, int maxSteps) const;

  private:
    const TrackColumns& track;
    BikeTuning tuning;
};
