/*
 * Turns a step count into a ride's time using whole numbers only: 2610 steps are 6525 hundredths,
 * shown as 1:05.25, while a negative count shows as 0:00.00.
 */
#include "game/RideTime.h"

#include <cwchar>
#include <iterator>

std::wstring FormatRideTime(std::int32_t steps) {
    if (steps < 0) {
        steps = 0;
    }
    const std::int64_t hundredths = static_cast<std::int64_t>(steps) * 100 / kStepsPerSecond;
    const std::int64_t minutes = hundredths / 6000;
    const std::int64_t seconds = hundredths / 100 % 60;
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%lld:%02lld.%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(hundredths % 100));
    return text;
}
