#pragma once
// Whether each of the four controls is held. Every key and stylus event reaches it, whatever screen is shown;
// the replay recorder reads it once per physics step.
//
// Each control is bound to a code: 0 nothing (its default: a direction of the key list and, for accelerate
// and brake, stylus zone A or B), -1 stylus zone A, -2 stylus zone B, any other value a virtual-key code.

#include <array>
#include <atomic>
#include <cstdint>

class InputState {
  public:
    enum Control { kLeanBackward = 0, kLeanForward = 1, kAccelerate = 2, kBrake = 3 };

    static constexpr std::int32_t kNothing = 0;
    static constexpr std::int32_t kZoneA = -1;
    static constexpr std::int32_t kZoneB = -2;

    InputState() = default;
    virtual ~InputState() = default;

    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Presses, or releases, every control bound to code.
    void KeyDown(int code);
    void KeyUp(int code);
    // A press at logical screen coordinates: decides the zone (from the current hand setting) and presses the
    // controls bound to it. A press outside both zones only forgets the zone.
    void StylusDown(int x, int y);
    // Forgets the zone and releases every control bound to a zone.
    void StylusUp();

    bool LeanBackward() const;
    bool LeanForward() const;
    bool Accelerate() const;
    bool Brake() const;

    bool ZoneA() const { return zoneA.load(std::memory_order_relaxed); }
    bool ZoneB() const { return zoneB.load(std::memory_order_relaxed); }

    // Codes bound to lean backward, lean forward, accelerate and brake, in this order: copied from the
    // settings at start-up and written by the key configuration. Main thread only.
    std::array<std::int32_t, 4> codes{};

  private:
    bool Held(Control control) const { return held[control].load(std::memory_order_relaxed); }
    void SetBound(std::int32_t code, bool value);

    // Written on the main thread, read by the replay recorder on the frame thread.
    std::array<std::atomic<bool>, 4> held{};
    std::atomic<bool> zoneA{false};
    std::atomic<bool> zoneB{false};
};

// The program's input state.
extern InputState inputState;
