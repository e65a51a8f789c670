#pragma once
// Clocks for frame pacing. The desktop paces frames by real time; the headless backend by a virtual clock
// that moves only when asked, so that a test or the simulator steps frames without waiting.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMicros() = 0;
    // Returns once NowMicros() >= micros.
    virtual void SleepUntil(std::int64_t micros) = 0;
};

class SteadyClock final : public Clock {
  public:
    std::int64_t NowMicros() override;
    void SleepUntil(std::int64_t micros) override;
};

// Time moves only through Advance, or, in auto-advance mode, jumps forward to whatever a sleeper waits for
// (frames run as fast as they are drawn).
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(bool autoAdvance = true) : autoAdvance_(autoAdvance) {}

    std::int64_t NowMicros() override;
    void SleepUntil(std::int64_t micros) override;

    void SetAutoAdvance(bool on);
    void Advance(std::int64_t micros);
    void SetNow(std::int64_t micros);
    // Blocks until at least count threads sleep in SleepUntil for a time still ahead, or realTimeoutMs of
    // real time passed (false). A test advances the clock, then waits here to know the frame is done.
    bool WaitForSleepers(int count, int realTimeoutMs = 10000);
    int Sleepers() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t now_ = 0;
    bool autoAdvance_;
    int SleepersAhead() const;
    std::multiset<std::int64_t> deadlines_;  // of the threads sleeping in SleepUntil
};

// The clock CGapiTimer paces by: real time (sdl backend) or the headless backend's VirtualClock.
Clock& FrameClock();

}  // namespace platform
