#include "physics/MassPoint.h"

float gravity = 0.16f;

namespace {

constexpr float kHorizontalGravity = 0.0f;
constexpr float kDrag = 0.997f;

}  // namespace

void MassPoint::Step() {
    // Adding the zero horizontal gravity is kept: it turns -0 into +0, and the replays reproduce bit
    // patterns.
    velocity.x = velocity.x + kHorizontalGravity;
    velocity.y = velocity.y + gravity;
    velocity.x = velocity.x * kDrag;
    velocity.y = velocity.y * kDrag;
    position.x = position.x + velocity.x;
    position.y = position.y + velocity.y;
}

void MassPoint::SlideAlong(Vector2 tangent, float grip) {
    const float d = dot(tangent, velocity);
    const float c = 1.0f - grip;
    velocity.x = (tangent.x * c) * d;
    velocity.y = (tangent.y * c) * d;
}
