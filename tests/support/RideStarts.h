#pragma once
// Records every ride start the menus ask for (the menu switcher's rideStartEvent), for tests to compare.

#include <vector>

#include "core/EventListener.h"
#include "game/TrackRecord.h"

struct RideStart {
    TrackRecord* record;
    int mode;
    int replay;
    bool operator==(const RideStart&) const = default;
};

class RideStarts : public EventListener {
  public:
    void OnRideStart(TrackRecord* record, int mode, int replay) { starts.push_back({record, mode, replay}); }
    std::vector<RideStart> starts;
};
