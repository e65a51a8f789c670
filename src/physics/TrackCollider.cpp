#include "physics/TrackCollider.h"

#include <bit>
#include <cstdint>

#include "physics/LengthLimit.h"
#include "physics/Matrix3.h"

namespace {

constexpr float kWheelPush = 0.35f;
constexpr int kMaxWheelPushes = 20;
constexpr float kPointPush = 0.4f;
constexpr int kMaxPointPushes = 10;
constexpr int kSampleSpacing = 4;
constexpr int kBikeWheelReach = 11;  // the radius of both wheels of the bike, in whole pixels

Vector2 PushStep(const Matrix3& turn, Vector2 tangent) {
    const Vector2 n = transform(turn, tangent);
    return n * kWheelPush;
}

// Keeps f where mask is all ones and gives +0 where it is zero.
float Masked(float f, std::uint32_t mask) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) & mask);
}

// One sample of the contact search at horizontal offset o. Samples that do not touch add +0 to the sum of
// tangents, which leaves every sum as it is (a sum that starts at +0 never becomes -0); masking instead of a
// jump keeps the search free of branches that the ground's shape would make hard to predict.
inline void Sample(const TrackColumns::ColumnView& columns, Vector2 centre, int o, const LengthLimit& radius,
                   Vector2& sum, std::uint32_t& touching) {
    const float sx = centre.x - static_cast<float>(o);
    const TrackColumn& column = columns.At(sx);
    const float ground = static_cast<float>(column.groundHeight);
    // Ground above the centre (a wall ahead) gives a sample level with the centre.
    const float sy = ground < centre.y ? centre.y : ground;
    // length(s - centre) <= radius
    const float dx = sx - centre.x;
    const float dy = sy - centre.y;
    const float xx = dx * dx;
    const float yy = dy * dy;
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(radius.Within(xx + yy));
    sum.x = sum.x + Masked(column.tangent.x, mask);
    sum.y = sum.y + Masked(column.tangent.y, mask);
    touching |= mask;
}

// The contact search of one wheel position: samples from -reach to +reach in steps of 4.
bool SearchContact(const TrackColumns::ColumnView& columns, Vector2 centre, int reach,
                   const LengthLimit& radius, Vector2& tangent) {
    Vector2 sum(0.0f, 0.0f);
    std::uint32_t touching = 0;
    if (reach == kBikeWheelReach) {
        // The bike's wheels, with the six offsets laid out by the compiler.
#pragma GCC unroll 6
        for (int o = -kBikeWheelReach; o <= kBikeWheelReach; o += kSampleSpacing) {
            Sample(columns, centre, o, radius, sum, touching);
        }
    } else {
        for (int o = -reach; o <= reach; o += kSampleSpacing) {
            Sample(columns, centre, o, radius, sum, touching);
        }
    }
    if (touching == 0) {
        return false;
    }
    tangent = normalised(sum);
    return true;
}

}  // namespace

bool TrackCollider::IsInside(const MassPoint& point) const {
    return point.position.y > static_cast<float>(track->GroundHeight(point.position.x));
}

void TrackCollider::ResolvePoint(MassPoint& point) const {
    const TrackColumns::ColumnView columns = track->View();
    const Vector2 s = columns.At(point.position.x).normal * kPointPush;
    for (int push = 0; push < kMaxPointPushes; ++push) {
        point.position = point.position + s;
        if (!(point.position.y > static_cast<float>(columns.At(point.position.x).groundHeight))) {
            break;
        }
    }
    const TrackColumn& under = columns.At(point.position.x);
    point.SlideAlong(under.tangent, under.grip);
}

bool TrackCollider::FindWheelContact(const Wheel& wheel, WheelContact& contact) const {
    return SearchContact(track->View(), wheel.position, static_cast<int>(wheel.radius),
                         LengthLimit(wheel.radius), contact.tangent);
}

void TrackCollider::ResolveWheel(Wheel& wheel, const WheelContact& contact) const {
    const Matrix3& turn = ThreeQuarterTurn();
    Vector2 s = PushStep(turn, contact.tangent);
    if (dot(s, wheel.velocity) >= 0.0f) {
        return;  // not moving into the ground: no push and no traction
    }
    const TrackColumns::ColumnView columns = track->View();
    const int reach = static_cast<int>(wheel.radius);
    const LengthLimit radius(wheel.radius);
    Vector2 next;
    for (int push = 0; push < kMaxWheelPushes; ++push) {
        wheel.position.x = wheel.position.x + s.x;
        wheel.position.y = wheel.position.y + s.y;
        if (!SearchContact(columns, wheel.position, reach, radius, next)) {
            break;
        }
        s = PushStep(turn, next);
    }
    wheel.ApplyTraction(contact.tangent, columns.At(wheel.position.x).grip);
}

void TrackCollider::ContactWheels(Wheel& first, Wheel& second) const {
    const TrackColumns::ColumnView columns = track->View();
    const Matrix3& turn = ThreeQuarterTurn();
    struct Pushing {
        Wheel& wheel;
        int reach;
        LengthLimit radius;
        Vector2 firstTangent{};
        Vector2 s{};
        bool traction = false;  // touched while moving into the ground
    };
    Pushing wheels[2] = {{first, static_cast<int>(first.radius), LengthLimit(first.radius)},
                         {second, static_cast<int>(second.radius), LengthLimit(second.radius)}};
    for (Pushing& p : wheels) {
        if (SearchContact(columns, p.wheel.position, p.reach, p.radius, p.firstTangent)) {
            p.s = PushStep(turn, p.firstTangent);
            p.traction = !(dot(p.s, p.wheel.velocity) >= 0.0f);  // as ResolveWheel decides
        }
    }
    bool pushing[2] = {wheels[0].traction, wheels[1].traction};
    for (int push = 0; push < kMaxWheelPushes && (pushing[0] || pushing[1]); ++push) {
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i) {
            if (!pushing[i]) {
                continue;
            }
            Pushing& p = wheels[i];
            p.wheel.position.x = p.wheel.position.x + p.s.x;
            p.wheel.position.y = p.wheel.position.y + p.s.y;
            Vector2 next;
            if (!SearchContact(columns, p.wheel.position, p.reach, p.radius, next)) {
                pushing[i] = false;
            } else {
                p.s = PushStep(turn, next);
            }
        }
    }
    for (Pushing& p : wheels) {
        if (p.traction) {
            p.wheel.ApplyTraction(p.firstTangent, columns.At(p.wheel.position.x).grip);
        }
    }
}
