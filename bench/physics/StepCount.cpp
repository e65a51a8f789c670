// Runs the benchmark ride for a given number of steps without timing anything, and prints a hash of the
// final state. Meant for instruction counts, which stay repeatable on a loaded machine:
//   valgrind --tool=callgrind physics_steps 20000
//   valgrind --tool=callgrind physics_steps 120000
// The difference of the two totals over 100000 is the cost of one step.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "HillRide.h"
#include "app/ErrorReporter.h"
#include "physics/Camera.h"

namespace {

std::uint64_t Mix(std::uint64_t h, float f) {
    h ^= std::bit_cast<std::uint32_t>(f);
    return h * 1099511628211u;
}

}  // namespace

int main(int argc, char** argv) {
    const long steps = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    TrackColumns track;
    fixture::BuildColumns(track, hillride::BigMask());
    hillride::Ride ride(track);
    for (long i = 0; i < steps; ++i) {
        ride.Step();
    }
    const BikeModel& m = ride.model;
    std::uint64_t h = 14695981039346656037u;
    for (const MassPoint* p : std::initializer_list<const MassPoint*>{
             &m.rearWheel, &m.frontWheel, &m.centrePoint, &m.frontFramePoint, &m.rearFramePoint,
             &m.frontAnchor, &m.rearAnchor, &m.headPoint, &m.hipPoint, &m.footPoint, &m.handPoint}) {
        h = Mix(Mix(Mix(Mix(h, p->position.x), p->position.y), p->velocity.x), p->velocity.y);
    }
    h = Mix(Mix(h, m.rearWheel.spin), m.frontWheel.spin);
    std::printf("%ld steps, state hash %016llx\n", steps, static_cast<unsigned long long>(h));
    return 0;
}
