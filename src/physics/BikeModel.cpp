#include "physics/BikeModel.h"

#include "physics/SpringBatch.h"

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
        ApplyRidingSprings(*this);
    } else {
        ApplyCrashedSprings(*this);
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
