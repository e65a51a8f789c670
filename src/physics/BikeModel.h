#pragma once
// The physical bike-and-rider model: two wheels, seven body points, two rider attachment points, nineteen
// springs, the rider's posture, the two smoothed controls and the ground contact.
//
// Driving it (the ride rules do this for every physics step, two per displayed frame):
//
//     model.tuning = settings.Tuning();  // before each placement: masses, stiffness, engine, lean, aid
//     model.ResetModel(track.StartX());  // placement at a column; clears crashed and crashTimer
//     ...
//     if (!model.crashed) {
//         model.ApplyControls(accelerate, brake, leanForward, leanBackward);
//     }
//     model.PhysicsStep();  // posture, springs, wheels, body points; may call OnCrash
//
// The result depends only on the track, the tuning and the sequence of control states: the arithmetic is
// single precision in a fixed order, so replaying the controls reproduces the ride bit for bit on the same
// build.
//
// Coordinates are track pixels with y downward; the bike faces +x.

#include <array>

#include "physics/BikeTuning.h"
#include "physics/MassPoint.h"
#include "physics/PostureKeyframes.h"
#include "physics/SmoothedControl.h"
#include "physics/Spring.h"
#include "physics/TrackCollider.h"
#include "physics/TrackColumns.h"
#include "physics/Wheel.h"

class BikeModel {
  public:
    static constexpr int kSpringCount = 19;

    // The track must outlive the model; it may be loaded and unloaded in between.
    explicit BikeModel(const TrackColumns& track);
    virtual ~BikeModel();

    // The posture's keyframes point into this object's springs: a copy would point into the wrong model.
    BikeModel(const BikeModel&) = delete;
    BikeModel& operator=(const BikeModel&) = delete;

    // Rebuilds the bike standing at column x, wheels 20 pixels above the ground there, from the tuning.
    // Returns the model to riding: crashed false, crashTimer 0 (finished is left alone).
    void ResetModel(int x);

    // The control states of one step: throttle and brake, then the balance aid and the posture.
    void ApplyControls(bool accelerate, bool brake, bool leanForward, bool leanBackward);

    // One physics step: posture, the springs of the current state, wheels and body points against the track.
    void PhysicsStep();

    // A crash-sensitive point touched the ground while neither crashed nor finished; sets crashed. The ride
    // rules add their effects (sounds, blood, crash count); an override must still leave crashed set.
    virtual void OnCrash(MassPoint& point);

    BikeTuning
        tuning;  // read by ResetModel (masses, stiffness) and ApplyControls (engine, lean speed, cheat)

    SmoothedControl throttle;  // plus accelerate, minus brake
    SmoothedControl lean;      // plus lean forward, minus lean backward
    Wheel rearWheel;
    Wheel frontWheel;
    std::array<Spring, kSpringCount> springs;  // s0 ... s18
    MassPoint centrePoint;
    MassPoint frontFramePoint;
    MassPoint rearFramePoint;
    MassPoint frontAnchor;
    MassPoint rearAnchor;
    MassPoint headPoint;
    MassPoint hipPoint;
    MassPoint footPoint;  // follows centrePoint while riding, the rider's own feet after a crash
    MassPoint handPoint;  // follows frontFramePoint while riding, the rider's own hands after a crash
    PostureKeyframes posture;
    bool crashed = false;
    bool finished = false;  // set by the ride rules at the finish line; only disables the crash test here
    int crashTimer = 0;
    TrackCollider collider;

  private:
    void StepWithContact(MassPoint& point);
};
