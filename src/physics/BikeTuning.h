#pragma once
// The physical constants that the bike adjustments select, handed to the bike model when it is placed. The
// settings record fills it from its sliders; physics never reads the settings itself.

// lo + (hi - lo) * t, each operation in single precision: how every adjustment slider t maps onto its range.
inline float AdjustedValue(float lo, float hi, float t) {
    const float span = hi - lo;
    const float offset = span * t;
    return lo + offset;
}

struct BikeTuning {
    float rearWheelMass = 6.0f;
    float frontWheelMass = 6.0f;
    float frameCentreMass = 6.5f;
    float frontFrameMass = 1.0f;
    float rearFrameMass = 1.0f;
    float headMass = 3.0f;
    float hipMass = 1.0f;
    float rearSuspensionStiffness = 0.4f;
    float frontSuspensionStiffness = 0.4f;
    float enginePower = 0.08f;     // spin added to the rear wheel per step at full throttle
    float riderLeanSpeed = 0.05f;  // how fast the posture follows the lean controls
    bool cheat = false;            // the balance aid

    // The constants for the six adjustment sliders (0 to 1; values outside extrapolate) and the balance aid.
    static BikeTuning FromAdjustments(float rearPressure, float frontPressure, float rearSpring,
                                      float frontSpring, float engine, float driverSpeed, bool cheat) {
        BikeTuning t;
        t.rearWheelMass = AdjustedValue(6.0f, 6.0f, 0.0f);
        t.frontWheelMass = AdjustedValue(6.0f, 4.0f, frontPressure);
        t.frameCentreMass = AdjustedValue(6.5f, 3.5f, rearPressure);
        t.frontFrameMass = AdjustedValue(1.0f, 2.0f, frontPressure);
        t.rearFrameMass = AdjustedValue(1.0f, 2.0f, rearPressure);
        t.headMass = AdjustedValue(3.0f, 5.0f, frontPressure);
        t.hipMass = AdjustedValue(1.0f, 3.0f, rearPressure);
        t.rearSuspensionStiffness = AdjustedValue(0.4f, 0.7f, rearSpring);
        t.frontSuspensionStiffness = AdjustedValue(0.4f, 0.7f, frontSpring);
        t.enginePower = AdjustedValue(0.08f, 0.12f, engine);
        t.riderLeanSpeed = AdjustedValue(0.05f, 0.12f, driverSpeed);
        t.cheat = cheat;
        return t;
    }
};
