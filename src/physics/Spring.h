#pragma once
// Damped spring between two mass points. It does not know its ends: the bike names them at every application.

#include "physics/MassPoint.h"

struct Spring {
    float restLength = 0.0f;  // the only field that changes after placement (the rider's posture rewrites it)
    float stiffness = 0.0f;   // velocity change per pixel of stretch, per step
    float damping = 0.0f;     // factor on the speed at which the ends move apart
    float maxForce = 1000.0f;  // cap while the ends separate

    Spring() = default;
    Spring(float restLength_, float stiffness_, float damping_, float maxForce_ = 1000.0f)
        : restLength(restLength_), stiffness(stiffness_), damping(damping_), maxForce(maxForce_) {}

    // Exchanges velocity between a and b; positions are left alone. Ends that coincide exactly are skipped.
    void Apply(MassPoint& a, MassPoint& b) const;
};
