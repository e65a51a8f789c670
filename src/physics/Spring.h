#pragma once
// Damped spring between two mass points. It does not know its ends: the bike names them at every application.

#include <algorithm>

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
    // This is the definition of a spring. The bike applies its springs as a batch (SpringBatch.h) that must
    // give the same bits as this, spring after spring; the spring batch test holds the two together.
    void Apply(MassPoint& a, MassPoint& b) const {
        const Vector2 d = a.position - b.position;
        const Vector2 v = a.velocity - b.velocity;
        const float len = length(d);
        if (len == 0.0f) {
            return;
        }
        float f = (len - restLength) * stiffness;
        const float separating = dot(v, d);
        f = (damping * separating) / len + f;
        // Capped only while the ends move apart; pushing and approaching are never capped. Written as a
        // minimum and a select so that it compiles without a jump: the direction changes from step to
        // step, and a mispredicted branch costs more than the whole test.
        const float limited = std::min(f, maxForce);  // maxForce when f > maxForce, else f
        f = separating > 0.0f ? limited : f;
        // normalised(d) * f; the length is the one computed above, so it is not taken again.
        const Vector2 force = (d / len) * f;
        const float m = (a.mass + b.mass) * 0.5f;
        const float r = 1.0f / m;
        a.velocity = a.velocity - force * (b.mass * r);
        b.velocity = b.velocity + force * (a.mass * r);
    }
};
