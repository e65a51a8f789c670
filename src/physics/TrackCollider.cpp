#include "physics/TrackCollider.h"

#include "physics/Matrix3.h"

namespace {

constexpr float kWheelPush = 0.35f;
constexpr int kMaxWheelPushes = 20;
constexpr float kPointPush = 0.4f;
constexpr int kMaxPointPushes = 10;
constexpr int kSampleSpacing = 4;

Vector2 PushStep(Vector2 tangent) {
    const Vector2 n = transform(ThreeQuarterTurn(), tangent);
    return n * kWheelPush;
}

}  // namespace

bool TrackCollider::IsInside(const MassPoint& point) const {
    return point.position.y > static_cast<float>(track->GroundHeight(point.position.x));
}

void TrackCollider::ResolvePoint(MassPoint& point) const {
    const Vector2 s = track->Normal(point.position.x) * kPointPush;
    for (int push = 0; push < kMaxPointPushes; ++push) {
        point.position = point.position + s;
        if (!(point.position.y > static_cast<float>(track->GroundHeight(point.position.x)))) {
            break;
        }
    }
    point.SlideAlong(track->Tangent(point.position.x), track->Grip(point.position.x));
}

bool TrackCollider::FindWheelContact(const Wheel& wheel, WheelContact& contact) const {
    const int r = static_cast<int>(wheel.radius);
    const Vector2 centre = wheel.position;
    Vector2 sum(0.0f, 0.0f);
    int touching = 0;
    for (int o = -r; o <= r; o += kSampleSpacing) {
        Vector2 s;
        s.x = centre.x - static_cast<float>(o);
        const float ground = static_cast<float>(track->GroundHeight(s.x));
        // Ground above the centre (a wall ahead) gives a sample level with the centre.
        s.y = ground < centre.y ? centre.y : ground;
        if (length(s - centre) <= wheel.radius) {
            sum = sum + track->Tangent(s.x);
            ++touching;
        }
    }
    if (touching == 0) {
        return false;
    }
    contact.tangent = normalised(sum);
    return true;
}

void TrackCollider::ResolveWheel(Wheel& wheel, const WheelContact& contact) const {
    Vector2 s = PushStep(contact.tangent);
    if (dot(s, wheel.velocity) >= 0.0f) {
        return;  // not moving into the ground: no push and no traction
    }
    WheelContact next;
    for (int push = 0; push < kMaxWheelPushes; ++push) {
        wheel.position.x = wheel.position.x + s.x;
        wheel.position.y = wheel.position.y + s.y;
        if (!FindWheelContact(wheel, next)) {
            break;
        }
        s = PushStep(next.tangent);
    }
    wheel.ApplyTraction(contact.tangent, track->Grip(wheel.position.x));
}
