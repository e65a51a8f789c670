/*
 * Defines the shared gravity and projects a point's velocity onto a contact tangent.
 */
#include "physics/MassPoint.h"

float gravity = 0.16f;

void MassPoint::SlideAlong(Vector2 tangent, float grip) {
    const float d = dot(tangent, velocity);
    const float c = 1.0f - grip;
    velocity.x = (tangent.x * c) * d;
    velocity.y = (tangent.y * c) * d;
}
