/*
 * Shares speed between a wheel's rim and its motion along the ground, and turns back part of the
 * velocity across it.
 */
#include "physics/Wheel.h"

#include <cmath>

void Wheel::ApplyTraction(Vector2 t, float grip) {
    const float s = spin * radius;
    const float d = dot(t, velocity);
    // Full grip gives both speeds this mean, so 4 and 2 both become 3; zero grip leaves both
    // unchanged.
    const float m = (d + s) * 0.5f;
    const float k = 1.0f - grip;
    const float g = m * grip;
    const float dNew = (k * d) + g;
    const Vector2 along = t * d;
    const Vector2 across = (-velocity) + along;
    velocity = t * dNew;
    velocity = velocity + across * restitution;
    spin = ((k * s) + g) / radius;
}
