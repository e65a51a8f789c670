#pragma once
// A control value that glides towards +1 while its plus key is held, towards -1 while its minus key is held,
// and back towards 0 when neither is.

struct SmoothedControl {
    float value = 0.0f;
    float rise = 0.0f;
    float fall = 0.0f;
    float deadZone = 0.01f;

    SmoothedControl() = default;
    SmoothedControl(float rise_, float fall_) : rise(rise_), fall(fall_) {}

    // Both keys held: the rise towards +1 and then the rise towards -1 are applied in turn.
    void Update(bool plus, bool minus);
    bool IsIdle() const;
};
