#include "drawkit/CGapiTimer.h"

#include "platform/Clock.h"

CGapiTimer::CGapiTimer() : clock_(&platform::FrameClock()) {}

CGapiTimer::CGapiTimer(platform::Clock& clock) : clock_(&clock) {}

HRESULT CGapiTimer::StartTimer(DWORD framesPerSecond) {
    if (framesPerSecond == 0) {
        return E_INVALIDARG;
    }
    framesPerSecond_ = framesPerSecond;
    startMicros_ = clock_->NowMicros();
    tick_ = 1;
    return S_OK;
}

std::int64_t CGapiTimer::TickTime(std::uint64_t tick) const {
    // From the start each time, so that rounding never adds up over a long run.
    return startMicros_ + static_cast<std::int64_t>(tick * 1000000ull / framesPerSecond_);
}

HRESULT CGapiTimer::WaitForNextFrame() {
    if (framesPerSecond_ == 0) {
        return GDERR_NOTINITIALIZED;
    }
    const std::int64_t due = TickTime(tick_);
    const std::int64_t now = clock_->NowMicros();
    if (now > due) {
        // Late: no catching up with a burst of short frames; the next frame gets a whole period.
        startMicros_ = now;
        tick_ = 1;
        return GDSTATUS_FRAMETIMEOVERFLOW;
    }
    clock_->SleepUntil(due);
    ++tick_;
    return S_OK;
}
