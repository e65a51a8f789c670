#pragma once
// Point mass of the soft-body bike. Velocities are pixels per physics step; one Step() is one step.

#include "physics/Vector2.h"

// Downward acceleration read afresh by every point step: 0.16 pixels per step squared, 0.06 on the
// low-gravity track (the menus that start a ride set it).
extern float gravity;

struct MassPoint {
    static constexpr float kHorizontalGravity = 0.0f;
    static constexpr float kDrag = 0.997f;

    Vector2 position;
    Vector2 velocity;
    float mass = 1.0f;

    MassPoint() = default;
    MassPoint(Vector2 position_, Vector2 velocity_, float mass_)
        : position(position_), velocity(velocity_), mass(mass_) {}

    // Gravity, then drag, then the position with the new velocity. Mass plays no part here. Adding the zero
    // horizontal gravity is kept: it turns -0 into +0, and the replays reproduce bit patterns.
    void Step() {
        velocity.x = velocity.x + kHorizontalGravity;
        velocity.y = velocity.y + gravity;
        velocity.x = velocity.x * kDrag;
        velocity.y = velocity.y * kDrag;
        position.x = position.x + velocity.x;
        position.y = position.y + velocity.y;
    }

    // Keeps only the velocity along the unit tangent, scaled by (1 - grip): grip 1 stops the point dead.
    void SlideAlong(Vector2 tangent, float grip);
};
