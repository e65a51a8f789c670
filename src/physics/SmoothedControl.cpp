/*
 * Moves a control by a fixed fraction of the remaining distance per update, so the steps shrink
 * near the goal.
 */
#include "physics/SmoothedControl.h"

#include <cmath>

void SmoothedControl::Update(bool plus, bool minus) {
    if (plus) {
        value = (1.0f - rise) * value + rise;
    }
    // With rise 0.5 from 0, both keys give 0.5, then -0.25.
    if (minus) {
        value = (1.0f - rise) * value - rise;
    }
    if (!plus && !minus) {
        value = (1.0f - fall) * value;
    }
}

bool SmoothedControl::IsIdle() const {
    return static_cast<float>(std::fabs(static_cast<double>(value))) < deadZone;
}
