#include "physics/BikeModel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float kWheelRadius = 11.0f;
constexpr float kWheelRestitution = 0.0f;
constexpr float kAnchorMass = 0.6f;
constexpr float kBrakePerThrottle = 0.4f;
constexpr float kMaxDrivenSpin = 1.0f;
constexpr float kBalanceAidDivisor = 30.0f;

Vector2 Pixel(int x, int y) {
    return Vector2(static_cast<float>(x), static_cast<float>(y));
}

// The springs of a step, applied as a batch with the same bits as Spring::Apply on each in turn.
//
// Springs change velocities only, so what depends on positions and masses alone (the length, the unit
// direction, the stretch force, the mass shares) is the same whether it is computed right before each
// spring or for all of them first. That part is computed four springs at a time, each lane with the same
// IEEE single operations as the scalar code; the velocity chain from one spring to the next stays in order.

// The points a spring can join.
enum PointId : std::uint8_t {
    kRearWheel,
    kFrontWheel,
    kCentre,
    kFrontFrame,
    kRearFrame,
    kFrontAnchor,
    kRearAnchor,
    kHead,
    kHip,
    kFoot,
    kHand,
};

struct SpringLink {
    std::uint8_t spring;
    PointId a;  // the spring's first end
    PointId b;
};

// Riding: the bike proper, then the rider held to it.
constexpr SpringLink kRidingOrder[] = {
    {4, kCentre, kFrontFrame},
    {5, kRearFrame, kCentre},
    {6, kFrontFrame, kRearFrame},
    {7, kFrontWheel, kFrontAnchor},
    {8, kFrontFrame, kFrontAnchor},
    {9, kRearWheel, kRearAnchor},
    {10, kRearFrame, kRearAnchor},
    {2, kFrontWheel, kCentre},
    {3, kRearWheel, kCentre},
    {0, kFrontWheel, kFrontFrame},
    {1, kRearWheel, kRearFrame},
    {17, kCentre, kHip},
    {15, kHead, kHip},
    {16, kHead, kCentre},
    {11, kFrontAnchor, kHead},
    {12, kRearAnchor, kHead},
    {13, kFrontAnchor, kHip},
    {14, kRearAnchor, kHip},
};

// Crashed: the same bike, then the rider on its own feet and hands.
constexpr SpringLink kCrashedOrder[] = {
    {4, kCentre, kFrontFrame},
    {5, kRearFrame, kCentre},
    {6, kFrontFrame, kRearFrame},
    {7, kFrontWheel, kFrontAnchor},
    {8, kFrontFrame, kFrontAnchor},
    {9, kRearWheel, kRearAnchor},
    {10, kRearFrame, kRearAnchor},
    {2, kFrontWheel, kCentre},
    {3, kRearWheel, kCentre},
    {0, kFrontWheel, kFrontFrame},
    {1, kRearWheel, kRearFrame},
    {17, kFoot, kHip},
    {18, kHand, kHead},
    {15, kHead, kHip},
    {16, kHead, kFoot},
    {15, kHead, kHand},
};

// The springs in an order that the processor can overlap: each spring moves up as far as the springs
// before it allow, so that springs of disjoint points come next to each other (the chain of one spring then
// runs beside the other's instead of after it). A spring never passes another spring that shares a point
// with it, so every point sees exactly the same velocity changes in the same order: the result is the same
// bit for bit as the written order.
template <std::size_t N>
constexpr std::array<SpringLink, N> Overlapped(const SpringLink (&order)[N]) {
    int pointLevel[kHand + 1] = {};
    int level[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        const int l = std::max(pointLevel[order[i].a], pointLevel[order[i].b]) + 1;
        pointLevel[order[i].a] = l;
        pointLevel[order[i].b] = l;
        level[i] = l;
    }
    std::array<SpringLink, N> scheduled{};
    std::size_t n = 0;
    for (int l = 1; n < N; ++l) {
        for (std::size_t i = 0; i < N; ++i) {
            if (level[i] == l) {
                scheduled[n++] = order[i];
            }
        }
    }
    return scheduled;
}

constexpr bool SharePoint(const SpringLink& x, const SpringLink& y) {
    return x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b;
}

// True when scheduled holds the links of order, each once, and any two links sharing a point keep their
// order.
template <std::size_t N>
constexpr bool KeepsSharedOrder(const std::array<SpringLink, N>& scheduled, const SpringLink (&order)[N]) {
    std::size_t position[N] = {};
    bool used[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        bool found = false;
        for (std::size_t j = 0; j < N && !found; ++j) {
            if (!used[j] && scheduled[j].spring == order[i].spring && scheduled[j].a == order[i].a &&
                scheduled[j].b == order[i].b) {
                used[j] = true;
                position[i] = j;
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t k = i + 1; k < N; ++k) {
            if (SharePoint(order[i], order[k]) && position[i] > position[k]) {
                return false;
            }
        }
    }
    return true;
}

constexpr auto kRidingSchedule = Overlapped(kRidingOrder);
constexpr auto kCrashedSchedule = Overlapped(kCrashedOrder);
static_assert(KeepsSharedOrder(kRidingSchedule, kRidingOrder));
static_assert(KeepsSharedOrder(kCrashedSchedule, kCrashedOrder));

template <PointId P>
MassPoint& Point(BikeModel& m) {
    if constexpr (P == kRearWheel) {
        return m.rearWheel;
    } else if constexpr (P == kFrontWheel) {
        return m.frontWheel;
    } else if constexpr (P == kCentre) {
        return m.centrePoint;
    } else if constexpr (P == kFrontFrame) {
        return m.frontFramePoint;
    } else if constexpr (P == kRearFrame) {
        return m.rearFramePoint;
    } else if constexpr (P == kFrontAnchor) {
        return m.frontAnchor;
    } else if constexpr (P == kRearAnchor) {
        return m.rearAnchor;
    } else if constexpr (P == kHead) {
        return m.headPoint;
    } else if constexpr (P == kHip) {
        return m.hipPoint;
    } else if constexpr (P == kFoot) {
        return m.footPoint;
    } else {
        return m.handPoint;
    }
}

// Four lanes of floats: +, -, * and / are the IEEE single operations lane by lane.
typedef float Lanes __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

// The correctly rounded root of each lane, as std::sqrt gives it.
Lanes SquareRoot(Lanes v) {
#if defined(__SSE__)
    return reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#else
    for (std::size_t i = 0; i < kLanes; ++i) {
        v[i] = std::sqrt(v[i]);
    }
    return v;
#endif
}

constexpr Lanes Splat(float f) {
    return Lanes{f, f, f, f};
}

// One bit for each lane that is exactly zero.
int ZeroLanes(Lanes v) {
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_cmpeq_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()));
#else
    int bits = 0;
    for (std::size_t i = 0; i < kLanes; ++i) {
        bits |= v[i] == 0.0f ? 1 << i : 0;
    }
    return bits;
#endif
}

// The two components of a vector in the low lanes (one eight-byte move each way).
Lanes LoadPair(const Vector2& v) {
#if defined(__SSE2__)
    // movq through the unaligned, aliasing-safe 64-bit load: a Vector2 is only four-byte aligned.
    return reinterpret_cast<Lanes>(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(&v.x)));
#else
    return Lanes{v.x, v.y, 0.0f, 0.0f};
#endif
}

void StorePair(Vector2& v, Lanes l) {
#if defined(__SSE2__)
    _mm_storel_epi64(reinterpret_cast<__m128i_u*>(&v.x), reinterpret_cast<__m128i>(l));
#else
    v.x = l[0];
    v.y = l[1];
#endif
}

// What a spring needs besides velocities: lengths and stretch forces one per spring, the pairs interleaved
// (x, y of each spring) for the chain's two-lane arithmetic.
template <std::size_t N>
struct SpringGeometry {
    static constexpr std::size_t kGroups = (N + kLanes - 1) / kLanes;
    static constexpr std::size_t kPadded = kGroups * kLanes;
    // Four lanes are read from each pair: the last pair has two more behind it.
    static constexpr std::size_t kPairs = 2 * kPadded + 2;
    alignas(16) float len[kPadded];
    alignas(16) float stretch[kPadded];
    alignas(16) float d[kPairs];       // dx, dy of each spring
    alignas(16) float unit[kPairs];    // normalised(d)
    alignas(16) float shareA[kPairs];  // a's velocity change goes with b's mass, twice
    alignas(16) float shareB[kPairs];
};

template <int... L>
Lanes Shuffle(Lanes a, Lanes b) {
    return __builtin_shufflevector(a, b, L...);
}

constexpr float kNoCap = std::numeric_limits<float>::infinity();

// One spring's velocity exchange, Spring::Apply's operations that read velocities, in its order.
inline void ExchangeVelocity(MassPoint& a, MassPoint& b, const Spring& s, const float* d, const float* unit,
                             const float* shareA, const float* shareB, float len, float stretch) {
    const Lanes va = LoadPair(a.velocity);
    const Lanes vb = LoadPair(b.velocity);
    const Lanes v = va - vb;
    const Lanes p = v * Load(d);           // vx * dx, vy * dy
    const float separating = p[1] + p[0];  // dot(v, d)
    // The cap applies only while the ends move apart. It is chosen while the force is still being formed:
    // min(f, +infinity) is f for every f, NaN included, so one minimum is left on the chain.
    // Selected by a mask: the direction changes from step to step, and a mispredicted jump costs more than
    // the whole test.
    const std::uint32_t apart = 0u - static_cast<std::uint32_t>(separating > 0.0f);
    const float cap = std::bit_cast<float>((std::bit_cast<std::uint32_t>(s.maxForce) & apart) |
                                           (std::bit_cast<std::uint32_t>(kNoCap) & ~apart));
    float f = (s.damping * separating) / len + stretch;
    f = std::min(f, cap);
    const Lanes force = Load(unit) * Splat(f);
    StorePair(a.velocity, va - force * Load(shareA));
    StorePair(b.velocity, vb + force * Load(shareB));
}

// Link j of an order; the lanes past its end repeat the first link, whose results nobody reads.
template <const auto& Order, std::size_t J>
constexpr SpringLink LinkAt() {
    return J < std::size(Order) ? Order[J] : Order[0];
}

// Spring::Apply's operations that need no velocity, in its order, for the four links from 4 * G on. Returns
// the lanes whose length is exactly 0 as bits.
template <const auto& Order, std::size_t G, typename Geometry>
int PrepareGroup(BikeModel& m, Geometry& g) {
    constexpr SpringLink l0 = LinkAt<Order, 4 * G>();
    constexpr SpringLink l1 = LinkAt<Order, 4 * G + 1>();
    constexpr SpringLink l2 = LinkAt<Order, 4 * G + 2>();
    constexpr SpringLink l3 = LinkAt<Order, 4 * G + 3>();
    const auto d = [&](const SpringLink& l, auto a, auto b) {  // a.position - b.position
        (void)l;
        return LoadPair(a.position) - LoadPair(b.position);
    };
    const Lanes d01 =
        Shuffle<0, 1, 4, 5>(d(l0, Point<l0.a>(m), Point<l0.b>(m)), d(l1, Point<l1.a>(m), Point<l1.b>(m)));
    const Lanes d23 =
        Shuffle<0, 1, 4, 5>(d(l2, Point<l2.a>(m), Point<l2.b>(m)), d(l3, Point<l3.a>(m), Point<l3.b>(m)));
    Store(g.d + 8 * G, d01);
    Store(g.d + 8 * G + 4, d23);
    const Lanes x = Shuffle<0, 2, 4, 6>(d01, d23);
    const Lanes y = Shuffle<1, 3, 5, 7>(d01, d23);
    const Lanes rest{m.springs[l0.spring].restLength, m.springs[l1.spring].restLength,
                     m.springs[l2.spring].restLength, m.springs[l3.spring].restLength};
    const Lanes stiffness{m.springs[l0.spring].stiffness, m.springs[l1.spring].stiffness,
                          m.springs[l2.spring].stiffness, m.springs[l3.spring].stiffness};
    const Lanes a{Point<l0.a>(m).mass, Point<l1.a>(m).mass, Point<l2.a>(m).mass, Point<l3.a>(m).mass};
    const Lanes b{Point<l0.b>(m).mass, Point<l1.b>(m).mass, Point<l2.b>(m).mass, Point<l3.b>(m).mass};

    const Lanes xx = x * x;  // length(d)
    const Lanes yy = y * y;
    const Lanes len = SquareRoot(xx + yy);
    Store(g.len + 4 * G, len);
    Store(g.stretch + 4 * G, (len - rest) * stiffness);
    const Lanes r = Splat(1.0f) / len;  // d / len: one reciprocal, then two products
    const Lanes ux = r * x;
    const Lanes uy = r * y;
    Store(g.unit + 8 * G, Shuffle<0, 4, 1, 5>(ux, uy));
    Store(g.unit + 8 * G + 4, Shuffle<2, 6, 3, 7>(ux, uy));
    const Lanes rm = Splat(1.0f) / ((a + b) * Splat(0.5f));
    const Lanes sa = b * rm;
    const Lanes sb = a * rm;
    Store(g.shareA + 8 * G, Shuffle<0, 0, 1, 1>(sa, sa));
    Store(g.shareA + 8 * G + 4, Shuffle<2, 2, 3, 3>(sa, sa));
    Store(g.shareB + 8 * G, Shuffle<0, 0, 1, 1>(sb, sb));
    Store(g.shareB + 8 * G + 4, Shuffle<2, 2, 3, 3>(sb, sb));
    return ZeroLanes(len);
}

template <const auto& Order, std::size_t... I, std::size_t... G>
void ApplySpringOrder(BikeModel& m, std::index_sequence<I...>, std::index_sequence<G...>) {
    SpringGeometry<sizeof...(I)> g;
    const int zero = (PrepareGroup<Order, G>(m, g) | ...);

    // The velocity chain, spring after spring.
    const auto exchange = [&](auto i, MassPoint& a, MassPoint& b, const Spring& s) {
        ExchangeVelocity(a, b, s, g.d + 2 * i, g.unit + 2 * i, g.shareA + 2 * i, g.shareB + 2 * i, g.len[i],
                         g.stretch[i]);
    };
    if (zero == 0) {
        (exchange(I, Point<Order[I].a>(m), Point<Order[I].b>(m), m.springs[Order[I].spring]), ...);
    } else {
        // A spring whose ends coincide exactly is skipped.
        ((g.len[I] == 0.0f
              ? void()
              : exchange(I, Point<Order[I].a>(m), Point<Order[I].b>(m), m.springs[Order[I].spring])),
         ...);
    }
}

template <const auto& Order>
void ApplySpringOrder(BikeModel& m) {
    constexpr std::size_t n = std::size(Order);
    ApplySpringOrder<Order>(m, std::make_index_sequence<n>(),
                            std::make_index_sequence<(n + kLanes - 1) / kLanes>());
}

}  // namespace

BikeModel::BikeModel(const TrackColumns& track) : collider(&track) {
    ResetModel(0);
    finished = false;
}

BikeModel::~BikeModel() = default;

void BikeModel::ResetModel(int x) {
    const int g = collider.track->GroundHeight(static_cast<float>(x)) - 30;
    const Vector2 still(0.0f, 0.0f);

    rearWheel = Wheel(Pixel(x - 19, g - 1), still, tuning.rearWheelMass, kWheelRadius, kWheelRestitution);
    frontWheel = Wheel(Pixel(x + 27, g - 1), still, tuning.frontWheelMass, kWheelRadius, kWheelRestitution);
    centrePoint = MassPoint(Pixel(x, g), still, tuning.frameCentreMass);
    frontFramePoint = MassPoint(Pixel(x + 15, g - 28), still, tuning.frontFrameMass);
    rearFramePoint = MassPoint(Pixel(x - 10, g - 19), still, tuning.rearFrameMass);
    frontAnchor = MassPoint(Pixel(x + 36, g - 25), still, kAnchorMass);
    rearAnchor = MassPoint(Pixel(x - 31, g - 21), still, kAnchorMass);
    headPoint = MassPoint(Pixel(x + 2, g - 48), still, tuning.headMass);
    hipPoint = MassPoint(Pixel(x - 9, g - 32), still, tuning.hipMass);

    // Rest lengths are the bike's fixed constants (the distances of the placed points to five decimals, not
    // recomputed: those differ in the last bits); the posture rewrites s11 to s14 and s16 every step.
    springs = {{
        Spring(29.54657f, tuning.frontSuspensionStiffness, 0.35f),  // s0  frontWheel - frontFramePoint
        Spring(20.12461f, tuning.rearSuspensionStiffness, 0.7f),    // s1  rearWheel - rearFramePoint
        Spring(27.01851f, 0.72f, 0.3f),                             // s2  frontWheel - centrePoint
        Spring(19.0263f, 0.72f, 0.3f),                              // s3  rearWheel - centrePoint
        Spring(31.76476f, 0.7f, 0.3f),                              // s4  centrePoint - frontFramePoint
        Spring(21.47091f, 0.7f, 0.3f),                              // s5  rearFramePoint - centrePoint
        Spring(26.57066f, 0.72f, 0.3f),                             // s6  frontFramePoint - rearFramePoint
        Spring(25.63201f, 0.72f, 0.3f),                             // s7  frontWheel - frontAnchor
        Spring(21.2132f, 0.72f, 0.3f),                              // s8  frontFramePoint - frontAnchor
        Spring(23.32381f, 0.72f, 0.3f),                             // s9  rearWheel - rearAnchor
        Spring(21.09502f, 0.72f, 0.3f),                             // s10 rearFramePoint - rearAnchor
        Spring(41.04875f, 0.55f, 0.3f),                             // s11 frontAnchor - headPoint
        Spring(42.63801f, 0.55f, 0.3f),                             // s12 rearAnchor - headPoint
        Spring(45.54119f, 0.7f, 0.3f),                              // s13 frontAnchor - hipPoint
        Spring(24.59675f, 0.7f, 0.3f),                              // s14 rearAnchor - hipPoint
        Spring(19.41649f, 0.7f, 0.3f),   // s15 headPoint - hipPoint (and - handPoint)
        Spring(48.04165f, 0.2f, 0.3f),   // s16 headPoint - centrePoint / footPoint
        Spring(33.24154f, 0.7f, 0.3f),   // s17 centrePoint / footPoint - hipPoint
        Spring(23.85372f, 0.05f, 0.3f),  // s18 handPoint - headPoint (crashed only)
    }};

    footPoint = centrePoint;
    handPoint = frontFramePoint;

    posture = PostureKeyframes(0.5f);
    posture.SetRange(0.0f, 1.0f);
    posture.Add(springs[11], 0.0f, 0.5f, 44.38468f, 41.04875f);
    posture.Add(springs[11], 0.5f, 1.0f, 41.04875f, 22.13594f);
    posture.Add(springs[12], 0.0f, 0.5f, 28.30194f, 42.63801f);
    posture.Add(springs[12], 0.5f, 1.0f, 42.63801f, 65.0f);
    posture.Add(springs[16], 0.0f, 0.5f, 36.67424f, 48.04165f);
    posture.Add(springs[16], 0.5f, 1.0f, 48.04165f, 54.3783f);
    posture.Add(springs[13], 0.0f, 1.0f, 58.03447f, 27.51363f);
    posture.Add(springs[14], 0.0f, 1.0f, 10.81665f, 43.01163f);

    throttle = SmoothedControl(0.25f, 0.6f);
    lean = SmoothedControl(0.5f, 0.5f);

    crashed = false;
    crashTimer = 0;
}

void BikeModel::ApplyControls(bool accelerate, bool brake, bool leanForward, bool leanBackward) {
    throttle.Update(accelerate, brake);
    lean.Update(leanForward, leanBackward);

    if (!throttle.IsIdle()) {
        const float t = throttle.value;
        if (t < 0.0f) {
            const float amount = -(t * kBrakePerThrottle);
            rearWheel.Brake(amount);
            frontWheel.Brake(amount);
        } else if (t > 0.0f && rearWheel.spin < kMaxDrivenSpin) {
            rearWheel.spin = t * tuning.enginePower + rearWheel.spin;
        }
    }

    if (crashed) {
        return;
    }

    // The balance aid kicks the frame round once the rider leans fully into a direction and keeps leaning.
    if (tuning.cheat) {
        const float p = posture.value;
        if (p == 1.0f && leanForward) {
            const Vector2 d = frontFramePoint.position - rearFramePoint.position;
            const Vector2 impulse = perpendicular(d) / kBalanceAidDivisor;
            frontFramePoint.velocity = frontFramePoint.velocity + impulse;
            rearFramePoint.velocity = rearFramePoint.velocity + (-impulse);
        } else if (p == 0.0f && leanBackward) {
            const Vector2 d = frontFramePoint.position - rearFramePoint.position;
            const Vector2 impulse = perpendicular(d) / kBalanceAidDivisor;
            frontFramePoint.velocity = frontFramePoint.velocity - impulse;
            rearFramePoint.velocity = rearFramePoint.velocity - (-impulse);
        }
    }

    posture.Change(lean.value * tuning.riderLeanSpeed);
}

void BikeModel::PhysicsStep() {
    posture.Apply();

    // The bike proper, the same in both states, then the rider: held to the bike while riding, on its own
    // feet and hands after a crash.
    if (!crashed) {
        ApplySpringOrder<kRidingSchedule>(*this);
    } else {
        ApplySpringOrder<kCrashedSchedule>(*this);
    }

    if (!crashed) {
        footPoint = centrePoint;
        handPoint = frontFramePoint;
    }

    // The wheels share nothing with each other: both steps first, then their ground contacts side by side.
    rearWheel.Step();
    frontWheel.Step();
    collider.ContactWheels(rearWheel, frontWheel);

    StepWithContact(centrePoint);
    StepWithContact(frontFramePoint);
    StepWithContact(rearFramePoint);
    frontAnchor.Step();  // the anchors pass through the ground
    rearAnchor.Step();
    StepWithContact(headPoint);
    StepWithContact(hipPoint);
    // crashed as it stands now: a crash earlier in this step already lets the feet and hands touch the
    // ground.
    if (crashed) {
        StepWithContact(footPoint);
    } else {
        footPoint.Step();
    }
    if (crashed) {
        StepWithContact(handPoint);
    } else {
        handPoint.Step();
    }
}

void BikeModel::OnCrash(MassPoint& /*point*/) {
    crashed = true;
}

void BikeModel::StepWithContact(MassPoint& point) {
    point.Step();
    if (!collider.IsInside(point)) {
        return;
    }
    // The wheels, the centre point and the feet never crash the rider.
    if (&point != &centrePoint && &point != &footPoint && !crashed && !finished) {
        OnCrash(point);
    }
    collider.ResolvePoint(point);
}
