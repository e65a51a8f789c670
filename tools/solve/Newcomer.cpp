#include "Newcomer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kWheelRadius = 11.0f;

// Lean when the pitch is this far from the ground's (radians), stop leaning when it is back within kSettled.
constexpr float kLeanFrom = 0.30f;
constexpr float kSettled = 0.12f;
// A front wheel this far above the ground's line scares the newcomer off the throttle.
constexpr float kWheelieScare = 0.65f;
constexpr float kPi = 3.14159265f;
// A rise steeper than this over 40 pixels asks for care below this speed (pixels per step).
constexpr float kSteepRise = 0.3f;
constexpr float kSharpBend = 0.15f;  // change of slope between neighbouring 40-pixel stretches
constexpr float kCareful = 5.0f;

}  // namespace

int NewcomerRandom::Between(int lo, int hi) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    const std::uint64_t r = state * 0x2545F4914F6CDD1Dull;
    return lo + static_cast<int>((r >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
}

float Newcomer::GroundSlope(float fromX, float toX) const {
    const float dy = static_cast<float>(track.GroundHeight(toX) - track.GroundHeight(fromX));
    return std::atan2(dy, toX - fromX);
}

NewcomerControls Newcomer::Decide(const BikeModel& bike) const {
    const Vector2 rear = bike.rearWheel.position;
    const Vector2 front = bike.frontWheel.position;
    const float x = bike.hipPoint.position.x;
    // y grows downward: a negative pitch is the nose up.
    const float pitch = std::atan2(front.y - rear.y, front.x - rear.x);
    const float speed = bike.centrePoint.velocity.x;
    const auto above = [&](Vector2 wheel) {
        return static_cast<float>(track.GroundHeight(wheel.x)) - (wheel.y + kWheelRadius);
    };
    const bool airborne = above(rear) > 6.0f && above(front) > 6.0f;

    // The ground to match: under the wheels, or, in the air, where the bike is going to come down.
    float target = GroundSlope(std::min(rear.x, front.x - 8.0f), front.x);
    if (airborne) {
        const float ahead = std::clamp(speed * 12.0f, 20.0f, 160.0f);
        target = GroundSlope(front.x + ahead - 40.0f, front.x + ahead);
    }
    const float off = std::remainder(pitch - target, 2.0f * kPi);

    NewcomerControls c;
    // Lean against the pitch, until it is about right again.
    if (off < -kLeanFrom || (wanted.leanForward && off < -kSettled)) {
        c.leanForward = true;
    } else if (off > kLeanFrom || (wanted.leanBackward && off > kSettled)) {
        c.leanBackward = true;
    }

    // What the screen shows ahead: the steepest short rise, the sharpest bend of the ground (a bump, a crest,
    // the foot of a climb), and whether the ground falls away (a pit or a drop), which wants speed rather
    // than caution.
    float steepest = 0;
    float sharpest = 0;
    bool pitAhead = false;
    const auto slopeAt = [&](float from) {
        return static_cast<float>(track.GroundHeight(from) - track.GroundHeight(from + 40.0f)) / 40.0f;
    };
    for (int dx = 0; dx + 40 <= kScreenAhead; dx += 10) {
        const float from = x + static_cast<float>(dx);
        const float slope = slopeAt(from);
        steepest = std::max(steepest, slope);
        if (dx >= 40) {
            sharpest = std::max(sharpest, std::abs(slope - slopeAt(from - 40.0f)));
        }
        pitAhead = pitAhead || track.GroundHeight(from + 40.0f) - track.GroundHeight(from) > 60;
    }
    // The throttle is held, except when the front wheel rises too far, in the air (a spinning rear wheel
    // turns the bike), or at speed before a steep rise or a sharp bend. A newcomer never brakes.
    const bool careAhead = (steepest > kSteepRise || sharpest > kSharpBend) && !pitAhead;
    c.accelerate = off > -kWheelieScare && !airborne && !(careAhead && speed > kCareful);
    return c;
}

void Newcomer::LookAt(const BikeModel& bike) {
    if (bike.crashed) {
        return;
    }
    wanted = Decide(bike);
    const int reaction = random.Between(kFastestReaction, kSlowestReaction);
    // Decisions reach the hands in the order they were made.
    std::int64_t due = step + reaction;
    if (!pending.empty()) {
        due = std::max(due, pending.back().due);
    }
    pending.push_back({due, wanted});
}

NewcomerControls Newcomer::Step() {
    ++step;
    while (!pending.empty() && pending.front().due <= step) {
        const NewcomerControls& next = pending.front().controls;
        bool* const now[4] = {&held.accelerate, &held.brake, &held.leanForward, &held.leanBackward};
        const bool want[4] = {next.accelerate, next.brake, next.leanForward, next.leanBackward};
        for (int i = 0; i < 4; ++i) {
            if (*now[i] != want[i] && step - lastChange[i] >= kShortestHold) {
                *now[i] = want[i];
                lastChange[i] = step;
            }
        }
        pending.pop_front();
    }
    return held;
}

void Newcomer::Replaced() {
    pending.clear();
    held = {};
    wanted = {};
}
