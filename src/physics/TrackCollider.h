#pragma once
// Ground contact of the bike's wheels and body points against the track's column table. The ground is a
// height field: a point is in the ground when it lies below the ground height of its column.

#include "physics/TrackColumns.h"
#include "physics/Wheel.h"

struct WheelContact {
    Vector2 tangent;  // unit tangent of the ground under the wheel, towards +x
};

class TrackCollider {
  public:
    explicit TrackCollider(const TrackColumns* track_ = nullptr) : track(track_) {}

    // Below the ground height of the column under the point.
    bool IsInside(const MassPoint& point) const;
    // Pushes a body point out along the column normal (at most 10 pushes of 0.4), then ground friction.
    void ResolvePoint(MassPoint& point) const;
    // Samples the ground across the wheel; on contact fills the averaged tangent.
    bool FindWheelContact(const Wheel& wheel, WheelContact& contact) const;
    // Pushes a wheel moving into the ground out in steps of 0.35 (at most 20), then traction.
    void ResolveWheel(Wheel& wheel, const WheelContact& contact) const;
    // FindWheelContact and, on contact, ResolveWheel for first and then for second, with the same result.
    // The two wheels share no state, so their searches and pushes run side by side: each wheel's chain of
    // dependent operations overlaps the other's instead of following it.
    void ContactWheels(Wheel& first, Wheel& second) const;

    const TrackColumns* track;  // not owned; the game screen's track, which keeps its identity across loads
};
