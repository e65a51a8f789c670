#pragma once
// The springs of a physics step applied as a batch, with the same bits as Spring::Apply on each in turn.
//
// Springs change velocities only, so what depends on positions and masses alone (the length, the unit
// direction, the stretch force, the mass shares) is the same whether it is computed right before each
// spring or for all of them first. That part is computed four springs at a time, each lane with the same
// IEEE single operations as the scalar code; the velocity chain from one spring to the next stays in order.
//
// The batch works on any set of points that names them at compile time: Points has
// `template <PointId P> MassPoint& At()` and `springs[n]`. The bike's own set is in SpringBatch.cpp; the
// table test runs the same batch on points of its own against Spring::Apply.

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

#include "physics/MassPoint.h"
#include "physics/Spring.h"

class BikeModel;

namespace springbatch {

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

// The bike proper, the same while riding and after a crash.
inline constexpr SpringLink kBikeLinks[] = {
    {4, kCentre, kFrontFrame},      {5, kRearFrame, kCentre},       {6, kFrontFrame, kRearFrame},
    {7, kFrontWheel, kFrontAnchor}, {8, kFrontFrame, kFrontAnchor}, {9, kRearWheel, kRearAnchor},
    {10, kRearFrame, kRearAnchor},  {2, kFrontWheel, kCentre},      {3, kRearWheel, kCentre},
    {0, kFrontWheel, kFrontFrame},  {1, kRearWheel, kRearFrame},
};

// The rider held to the bike.
inline constexpr SpringLink kRiderHeldLinks[] = {
    {17, kCentre, kHip},      {15, kHead, kHip},        {16, kHead, kCentre},    {11, kFrontAnchor, kHead},
    {12, kRearAnchor, kHead}, {13, kFrontAnchor, kHip}, {14, kRearAnchor, kHip},
};

// The rider on its own feet and hands after a crash.
inline constexpr SpringLink kRiderCrashedLinks[] = {
    {17, kFoot, kHip}, {18, kHand, kHead}, {15, kHead, kHip}, {16, kHead, kFoot}, {15, kHead, kHand},
};

template <std::size_t A, std::size_t B>
constexpr std::array<SpringLink, A + B> Joined(const SpringLink (&first)[A], const SpringLink (&then)[B]) {
    std::array<SpringLink, A + B> joined{};
    std::copy(first, first + A, joined.begin());
    std::copy(then, then + B, joined.begin() + A);
    return joined;
}

// The written orders: the bike proper, then the rider.
inline constexpr auto kRidingOrder = Joined(kBikeLinks, kRiderHeldLinks);
inline constexpr auto kCrashedOrder = Joined(kBikeLinks, kRiderCrashedLinks);

// The springs in an order that the processor can overlap: each spring moves up as far as the springs
// before it allow, so that springs of disjoint points come next to each other (the chain of one spring then
// runs beside the other's instead of after it). A spring never passes another spring that shares a point
// with it, so every point sees exactly the same velocity changes in the same order: the result is the same
// bit for bit as the written order.
template <std::size_t N>
constexpr std::array<SpringLink, N> Overlapped(const std::array<SpringLink, N>& order) {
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
constexpr bool KeepsSharedOrder(const std::array<SpringLink, N>& scheduled,
                                const std::array<SpringLink, N>& order) {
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

inline constexpr auto kRidingSchedule = Overlapped(kRidingOrder);
inline constexpr auto kCrashedSchedule = Overlapped(kCrashedOrder);
static_assert(KeepsSharedOrder(kRidingSchedule, kRidingOrder));
static_assert(KeepsSharedOrder(kCrashedSchedule, kCrashedOrder));

// Four lanes of floats: +, -, * and / are the IEEE single operations lane by lane.
typedef float Lanes __attribute__((vector_size(16)));
inline constexpr std::size_t kLanes = 4;

inline Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

// The correctly rounded root of each lane, as std::sqrt gives it.
inline Lanes SquareRoot(Lanes v) {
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
inline int ZeroLanes(Lanes v) {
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
inline Lanes LoadPair(const Vector2& v) {
#if defined(__SSE2__)
    // movq through the unaligned, aliasing-safe 64-bit load: a Vector2 is only four-byte aligned.
    return reinterpret_cast<Lanes>(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(&v.x)));
#else
    return Lanes{v.x, v.y, 0.0f, 0.0f};
#endif
}

inline void StorePair(Vector2& v, Lanes l) {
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

inline constexpr float kNoCap = std::numeric_limits<float>::infinity();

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
template <const auto& Order, std::size_t G, typename Points, typename Geometry>
int PrepareGroup(Points& m, Geometry& g) {
    constexpr SpringLink l0 = LinkAt<Order, 4 * G>();
    constexpr SpringLink l1 = LinkAt<Order, 4 * G + 1>();
    constexpr SpringLink l2 = LinkAt<Order, 4 * G + 2>();
    constexpr SpringLink l3 = LinkAt<Order, 4 * G + 3>();
    const auto d = [&](const SpringLink& l, auto a, auto b) {  // a.position - b.position
        (void)l;
        return LoadPair(a.position) - LoadPair(b.position);
    };
    const Lanes d01 = Shuffle<0, 1, 4, 5>(d(l0, m.template At<l0.a>(), m.template At<l0.b>()),
                                          d(l1, m.template At<l1.a>(), m.template At<l1.b>()));
    const Lanes d23 = Shuffle<0, 1, 4, 5>(d(l2, m.template At<l2.a>(), m.template At<l2.b>()),
                                          d(l3, m.template At<l3.a>(), m.template At<l3.b>()));
    Store(g.d + 8 * G, d01);
    Store(g.d + 8 * G + 4, d23);
    const Lanes x = Shuffle<0, 2, 4, 6>(d01, d23);
    const Lanes y = Shuffle<1, 3, 5, 7>(d01, d23);
    const Lanes rest{m.springs[l0.spring].restLength, m.springs[l1.spring].restLength,
                     m.springs[l2.spring].restLength, m.springs[l3.spring].restLength};
    const Lanes stiffness{m.springs[l0.spring].stiffness, m.springs[l1.spring].stiffness,
                          m.springs[l2.spring].stiffness, m.springs[l3.spring].stiffness};
    const Lanes a{m.template At<l0.a>().mass, m.template At<l1.a>().mass, m.template At<l2.a>().mass,
                  m.template At<l3.a>().mass};
    const Lanes b{m.template At<l0.b>().mass, m.template At<l1.b>().mass, m.template At<l2.b>().mass,
                  m.template At<l3.b>().mass};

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

template <const auto& Order, typename Points, std::size_t... I, std::size_t... G>
void ApplySpringOrder(Points& m, std::index_sequence<I...>, std::index_sequence<G...>) {
    SpringGeometry<sizeof...(I)> g;
    const int zero = (PrepareGroup<Order, G>(m, g) | ...);

    // The velocity chain, spring after spring.
    const auto exchange = [&](auto i, MassPoint& a, MassPoint& b, const Spring& s) {
        ExchangeVelocity(a, b, s, g.d + 2 * i, g.unit + 2 * i, g.shareA + 2 * i, g.shareB + 2 * i, g.len[i],
                         g.stretch[i]);
    };
    if (zero == 0) {
        (exchange(I, m.template At<Order[I].a>(), m.template At<Order[I].b>(), m.springs[Order[I].spring]),
         ...);
    } else {
        // A spring whose ends coincide exactly is skipped.
        ((g.len[I] == 0.0f ? void()
                           : exchange(I, m.template At<Order[I].a>(), m.template At<Order[I].b>(),
                                      m.springs[Order[I].spring])),
         ...);
    }
}

template <const auto& Order, typename Points>
void ApplySpringOrder(Points& m) {
    constexpr std::size_t n = std::size(Order);
    ApplySpringOrder<Order>(m, std::make_index_sequence<n>(),
                            std::make_index_sequence<(n + kLanes - 1) / kLanes>());
}

// The bike's springs while riding: the bike proper, then the rider held to it.
template <typename Points>
void ApplyRiding(Points& points) {
    ApplySpringOrder<kRidingSchedule>(points);
}

// The bike's springs after a crash: the same bike, then the rider on its own feet and hands.
template <typename Points>
void ApplyCrashed(Points& points) {
    ApplySpringOrder<kCrashedSchedule>(points);
}

}  // namespace springbatch

// The same on the bike's own points and springs.
void ApplyRidingSprings(BikeModel& bike);
void ApplyCrashedSprings(BikeModel& bike);
