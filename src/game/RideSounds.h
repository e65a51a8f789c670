#pragma once
// What a ride asks of its sounds. The game's own are GameSounds; a world that stays silent (the headless
// simulator, the solver, most tests) is handed SilentRideSounds, which does nothing, as a sound system keeps
// a null driver beside its real ones.

class RideSounds {
  public:
    virtual ~RideSounds() = default;

    // The samples of a ride, loaded when the ride screen enters and released when it leaves.
    virtual void Load() = 0;
    virtual void Free() = 0;
    virtual void StartEngine() = 0;
    virtual void StopEngine() = 0;
    // The throttle of the step.
    virtual void SetTargetIdle() = 0;
    virtual void SetTargetHigh() = 0;
    // Once per frame.
    virtual void Update() = 0;
    virtual void Groan() = 0;
    virtual void Horn() = 0;
    virtual void BrakePressed() = 0;
};

class SilentRideSounds final : public RideSounds {
  public:
    void Load() override {}
    void Free() override {}
    void StartEngine() override {}
    void StopEngine() override {}
    void SetTargetIdle() override {}
    void SetTargetHigh() override {}
    void Update() override {}
    void Groan() override {}
    void Horn() override {}
    void BrakePressed() override {}
};
