/*
 * Implements a real clock on the system's steady clock, and a virtual one whose sleepers wait on a
 * condition variable. One mutex guards the virtual time, the mode and the set of deadlines, and
 * each change to them is followed by notify_all, because sleeping threads and WaitForSleepers
 * share the same condition. A sleeper enters its deadline, waits, and removes the entry when it
 * wakes.
 */
#include "platform/Clock.h"

#include <chrono>
#include <iterator>
#include <thread>

namespace platform {

std::int64_t SteadyClock::NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepUntil(std::int64_t micros) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(microseconds(micros)));
}

std::int64_t VirtualClock::NowMicros() {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::SleepUntil(std::int64_t micros) {
    std::unique_lock lock(mutex_);
    if (micros <= now_) {
        return;
    }
    if (autoAdvance_) {
        now_ = micros;
        changed_.notify_all();
        return;
    }
    // The iterator is kept so that only this thread's entry is erased when several share a
    // deadline.
    auto entry = deadlines_.insert(micros);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= micros || autoAdvance_; });
    // Moves only forward, since another sleeper may already have taken the time past micros.
    if (now_ < micros) {
        now_ = micros;  // auto-advance was switched on while sleeping
    }
    deadlines_.erase(entry);
    changed_.notify_all();
}

void VirtualClock::SetAutoAdvance(bool on) {
    std::lock_guard lock(mutex_);
    autoAdvance_ = on;
    changed_.notify_all();
}

void VirtualClock::Advance(std::int64_t micros) {
    std::lock_guard lock(mutex_);
    now_ += micros;
    changed_.notify_all();
}

void VirtualClock::SetNow(std::int64_t micros) {
    std::lock_guard lock(mutex_);
    now_ = micros;
    changed_.notify_all();
}

bool VirtualClock::WaitForSleepers(int count, int realTimeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                             [&] { return SleepersAhead() >= count; });
}

int VirtualClock::Sleepers() const {
    std::lock_guard lock(mutex_);
    return SleepersAhead();
}

// The caller must hold mutex_. With deadlines 10, 20 and 30 and the time at 20, the result is 1.
int VirtualClock::SleepersAhead() const {
    // A sleeper whose time has come counts no longer, even before its thread has woken.
    return static_cast<int>(std::distance(deadlines_.upper_bound(now_), deadlines_.end()));
}

}  // namespace platform
