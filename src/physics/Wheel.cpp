#include "physics/Wheel.h"

#include <cmath>

namespace {

constexpr float kRollingResistance = 0.002f;

}  // namespace

void Wheel::Step() {
    MassPoint::Step();
    angle = angle + spin;
    Brake(kRollingResistance);
}

void Wheel::Brake(float amount) {
    const float magnitude = static_cast<float>(std::fabs(static_cast<double>(spin)));
    if (magnitude < amount) {
        spin = 0.0f;
    } else if (spin > 0.0f) {
        spin = spin - amount;
    } else {
        spin = spin + amount;
    }
}

void Wheel::ApplyTraction(Vector2 t, float grip) {
    const float s = spin * radius;
    const float d = dot(t, velocity);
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
