#pragma once
// Frame pacing: StartTimer sets the rate; each WaitForNextFrame blocks until the next tick. A frame that ends
// after its tick returns 0x48660100 at once and the ticks start again from that moment, so late frames never
// pile up into a burst. Time comes from the platform's frame clock: real time on the desktop, a virtual clock
// in the headless backend (tests step frames without real time).

#include <cstdint>

#include "drawkit/GapiTypes.h"

namespace platform {
class Clock;
}

class CGapiTimer {
  public:
    CGapiTimer();  // the platform's frame clock
    explicit CGapiTimer(platform::Clock& clock);

    // E_INVALIDARG for 0 frames per second.
    HRESULT StartTimer(DWORD framesPerSecond);
    // S_OK on time, GDSTATUS_FRAMETIMEOVERFLOW (0x48660100) when late, 0xC8660140 when not started.
    HRESULT WaitForNextFrame();

  private:
    std::int64_t TickTime(std::uint64_t tick) const;

    platform::Clock* clock_;
    DWORD framesPerSecond_ = 0;
    std::int64_t startMicros_ = 0;
    std::uint64_t tick_ = 0;  // number of the next tick after startMicros_
};
