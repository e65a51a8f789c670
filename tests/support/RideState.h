/*
 * Flattens a ride's state into a list of 32-bit words, so that two rides can be compared with one
 * vector comparison. The order is fixed: four words for each mass point, then spins, angles and
 * controls, then flags and counters. That makes 56 words, and the index of the first difference
 * tells which value diverged.
 */
#pragma once
// Every bit of a ride's state that a step changes, for tests that compare two rides step by step.

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/GameWorld.h"
#include "physics/MassPoint.h"

namespace support {

inline std::vector<std::uint32_t> RideStateOf(const GameWorld& w) {
    std::vector<std::uint32_t> bits;
    // Copying the bits makes the comparison exact: 0.0 and -0.0 differ, while a NaN equals another
    // with the same bits.
    const auto add = [&](float f) {
        std::uint32_t b = 0;
        std::memcpy(&b, &f, sizeof b);
        bits.push_back(b);
    };
    // The casts give the braced list a single pointer type. Word i below 44 belongs to point i / 4
    // here: word 5 is the front wheel's position.y.
    for (const MassPoint* p :
         {static_cast<const MassPoint*>(&w.rearWheel), static_cast<const MassPoint*>(&w.frontWheel),
          &w.centrePoint, &w.frontFramePoint, &w.rearFramePoint, &w.frontAnchor, &w.rearAnchor, &w.headPoint,
          &w.hipPoint, &w.footPoint, &w.handPoint}) {
        add(p->position.x);
        add(p->position.y);
        add(p->velocity.x);
        add(p->velocity.y);
    }
    add(w.rearWheel.spin);
    add(w.frontWheel.spin);
    add(w.rearWheel.angle);
    add(w.frontWheel.angle);
    add(w.throttle.value);
    add(w.lean.value);
    bits.push_back(w.crashed ? 1u : 0u);
    bits.push_back(w.finished ? 1u : 0u);
    bits.push_back(static_cast<std::uint32_t>(w.crashTimer));
    bits.push_back(static_cast<std::uint32_t>(w.rideSteps));
    bits.push_back(static_cast<std::uint32_t>(w.finishSteps));
    bits.push_back(static_cast<std::uint32_t>(w.attempts));
    return bits;
}

}  // namespace support
