#include "game/InputState.h"

#include "game/KeyListState.h"
#include "game/Settings.h"

namespace {

// The stylus strips at the screen edge away from the hand that holds the device: 59 pixels wide on the right
// (x 261 to 319) for left-handed play, 60 on the left (x 0 to 59) for right-handed play; zone A is the upper
// half (y up to 120), zone B the lower.
enum class Zone { kNone, kA, kB };

Zone ZoneAt(int x, int y, bool rightHanded) {
    const bool inStrip = rightHanded ? x <= 59 : x >= 261;
    if (!inStrip) {
        return Zone::kNone;
    }
    return y <= 120 ? Zone::kA : Zone::kB;
}

}  // namespace

void InputState::SetBound(std::int32_t code, bool value) {
    for (std::size_t control = 0; control < codes.size(); ++control) {
        if (codes[control] == code) {
            held[control].store(value, std::memory_order_relaxed);
        }
    }
}

void InputState::KeyDown(int code) {
    SetBound(code, true);
}

void InputState::KeyUp(int code) {
    SetBound(code, false);
}

void InputState::StylusDown(int x, int y) {
    zoneA.store(false, std::memory_order_relaxed);
    zoneB.store(false, std::memory_order_relaxed);
    switch (ZoneAt(x, y, settings.right_handed != 0)) {
        case Zone::kNone:
            return;
        case Zone::kA:
            zoneA.store(true, std::memory_order_relaxed);
            SetBound(kZoneA, true);
            return;
        case Zone::kB:
            zoneB.store(true, std::memory_order_relaxed);
            SetBound(kZoneB, true);
            return;
    }
}

void InputState::StylusUp() {
    zoneA.store(false, std::memory_order_relaxed);
    zoneB.store(false, std::memory_order_relaxed);
    SetBound(kZoneA, false);
    SetBound(kZoneB, false);
}

bool InputState::LeanBackward() const {
    return codes[kLeanBackward] != kNothing ? Held(kLeanBackward) : keyListState.Left();
}

bool InputState::LeanForward() const {
    return codes[kLeanForward] != kNothing ? Held(kLeanForward) : keyListState.Right();
}

bool InputState::Accelerate() const {
    return codes[kAccelerate] != kNothing ? Held(kAccelerate) : keyListState.Up() || ZoneA();
}

bool InputState::Brake() const {
    return codes[kBrake] != kNothing ? Held(kBrake) : keyListState.Down() || ZoneB();
}
