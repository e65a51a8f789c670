#pragma once
// A wheel: a mass point with a radius and a spin. Positive spin turns it clockwise on the screen, rolling to
// +x.

#include <cmath>

#include "physics/MassPoint.h"

struct Wheel : MassPoint {
    float radius = 11.0f;
    float restitution = 0.0f;  // share of the velocity across the ground reversed on contact
    float spin = 0.0f;         // radians per step
    float angle = 0.0f;        // accumulated spin, read only by the drawing

    Wheel() = default;
    Wheel(Vector2 position_, Vector2 velocity_, float mass_, float radius_, float restitution_)
        : MassPoint(position_, velocity_, mass_), radius(radius_), restitution(restitution_) {}

    static constexpr float kRollingResistance = 0.002f;

    // The point step, the angle, then the rolling resistance Brake(0.002).
    void Step() {
        MassPoint::Step();
        angle = angle + spin;
        Brake(kRollingResistance);
    }

    // Moves the spin towards 0 by amount, stopping at 0. The magnitude is taken in double precision and
    // rounded back, which is exactly the single-precision magnitude.
    void Brake(float amount) {
        const float magnitude = static_cast<float>(std::fabs(static_cast<double>(spin)));
        if (magnitude < amount) {
            spin = 0.0f;
        } else if (spin > 0.0f) {
            spin = spin - amount;
        } else {
            spin = spin + amount;
        }
    }

    // Couples the rim speed and the speed along the unit tangent t; removes the velocity across the ground.
    void ApplyTraction(Vector2 t, float grip);
};
