#pragma once
// A ride's time: its physics steps at 40 a second, shown as minutes, seconds and hundredths ("1:05.25").

#include <cstdint>
#include <string>

inline constexpr std::int32_t kStepsPerSecond = 40;

// "m:ss.cc", the hundredths cut (an odd step count is half a hundredth past what is shown).
std::wstring FormatRideTime(std::int32_t steps);
