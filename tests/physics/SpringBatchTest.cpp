// The spring batch against the plain spring. On thousands of random states of the bike's eleven points and
// nineteen springs, the batch leaves every velocity with the same bits as Spring::Apply taken spring by
// spring in the written order, and no position moves. A lane mistake in the batch shows here, at the spring
// where it is made, and not only as a changed ride.

#include "physics/SpringBatch.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

using springbatch::PointId;
using springbatch::SpringLink;

constexpr std::size_t kPoints = springbatch::kHand + 1;
constexpr std::size_t kSprings = 19;

struct TablePoints {
    std::array<MassPoint, kPoints> points;
    std::array<Spring, kSprings> springs;

    template <PointId P>
    MassPoint& At() {
        return points[P];
    }
};

// The plain definition: each link in its written order.
template <std::size_t N>
void ApplyPlain(TablePoints& s, const std::array<SpringLink, N>& order) {
    for (const SpringLink& link : order) {
        s.springs[link.spring].Apply(s.points[link.a], s.points[link.b]);
    }
}

enum class Shape {
    Ordinary,        // a bike-sized tangle, springs stretched and squeezed
    CoincidentEnds,  // some springs' two ends at exactly the same place: those springs are skipped
    AllCoincident,   // every point in one place: every spring is skipped
    HugeStretch,     // points up to 1e18 apart and stiff springs: forces far past any cap
    Capped,          // small caps, so that separating ends are held to them
    AtRest,          // no velocities: nothing separates, so nothing is capped
};

struct Case {
    const char* name;
    Shape shape;
};

float Uniform(std::mt19937& random, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

TablePoints RandomState(std::mt19937& random, Shape shape) {
    TablePoints s;
    // Coordinates up to 60 pixels out, or of any size up to 1e18 for the huge stretches.
    const auto coordinate = [&] {
        if (shape != Shape::HugeStretch) {
            return Uniform(random, -60.0f, 60.0f);
        }
        return (random() % 2 == 0 ? 1.0f : -1.0f) * std::pow(10.0f, Uniform(random, 0.0f, 18.0f));
    };
    for (MassPoint& p : s.points) {
        p.position = Vector2(coordinate(), coordinate());
        p.velocity = shape == Shape::AtRest
                         ? Vector2(0.0f, 0.0f)
                         : Vector2(Uniform(random, -12.0f, 12.0f), Uniform(random, -12.0f, 12.0f));
        p.mass = Uniform(random, 0.05f, 4.0f);
    }
    for (Spring& spring : s.springs) {
        spring.restLength = Uniform(random, 0.0f, 70.0f);
        spring.stiffness =
            shape == Shape::HugeStretch ? Uniform(random, 1.0f, 1000.0f) : Uniform(random, 0.0f, 1.0f);
        spring.damping = Uniform(random, 0.0f, 1.0f);
        spring.maxForce = shape == Shape::Capped ? Uniform(random, 0.01f, 3.0f) : 1000.0f;
    }
    if (shape == Shape::CoincidentEnds) {
        for (int n = 0; n < 3; ++n) {
            const auto a = static_cast<std::size_t>(random() % kPoints);
            const auto b = static_cast<std::size_t>(random() % kPoints);
            s.points[b].position = s.points[a].position;
        }
    }
    if (shape == Shape::AllCoincident) {
        for (MassPoint& p : s.points) {
            p.position = s.points[0].position;
        }
    }
    return s;
}

// The first difference in bits between two states, or an empty text.
std::string FirstDifference(const TablePoints& batch, const TablePoints& plain) {
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (std::size_t i = 0; i < kPoints; ++i) {
        const MassPoint& b = batch.points[i];
        const MassPoint& p = plain.points[i];
        if (bits(b.velocity.x) != bits(p.velocity.x) || bits(b.velocity.y) != bits(p.velocity.y)) {
            return "point " + std::to_string(i) + " velocity (" + std::to_string(b.velocity.x) + ", " +
                   std::to_string(b.velocity.y) + ") instead of (" + std::to_string(p.velocity.x) + ", " +
                   std::to_string(p.velocity.y) + ")";
        }
        if (bits(b.position.x) != bits(p.position.x) || bits(b.position.y) != bits(p.position.y)) {
            return "point " + std::to_string(i) + " moved";
        }
    }
    return {};
}

TEST(SpringBatchTest, EveryVelocityHasTheBitsOfThePlainSpringsInOrder) {
    const Case cases[] = {
        {"ordinary", Shape::Ordinary},
        {"coincident ends", Shape::CoincidentEnds},
        {"all coincident", Shape::AllCoincident},
        {"huge stretch", Shape::HugeStretch},
        {"capped", Shape::Capped},
        {"at rest", Shape::AtRest},
    };
    constexpr int kStatesPerCase = 1000;
    std::mt19937 random(20261218);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < kStatesPerCase; ++n) {
            const TablePoints start = RandomState(random, c.shape);

            TablePoints batch = start;
            springbatch::ApplyRiding(batch);
            TablePoints plain = start;
            ApplyPlain(plain, springbatch::kRidingOrder);
            ASSERT_EQ(FirstDifference(batch, plain), "") << "riding, state " << n;

            batch = start;
            springbatch::ApplyCrashed(batch);
            plain = start;
            ApplyPlain(plain, springbatch::kCrashedOrder);
            ASSERT_EQ(FirstDifference(batch, plain), "") << "crashed, state " << n;
        }
    }
}

// The table above would pass for a batch that did nothing if the plain springs did nothing too: they do move
// the velocities of an ordinary state.
TEST(SpringBatchTest, TheStatesOfTheTableMoveVelocities) {
    std::mt19937 random(7);
    const TablePoints start = RandomState(random, Shape::Ordinary);
    TablePoints plain = start;
    ApplyPlain(plain, springbatch::kRidingOrder);
    EXPECT_NE(FirstDifference(plain, start), "");
}

}  // namespace
