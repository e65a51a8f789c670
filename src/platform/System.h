#pragma once
// Small host services: sleep, milliseconds since start, the random-number call, text conversions.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace platform {

void Sleep(DWORD milliseconds);
// A pseudo-random 32-bit value; seeded once per run from the clock. Thread-safe.
DWORD Random();
// Restarts the random sequence (tests pin it).
void SeedRandom(std::uint64_t seed);

// UTF-8 <-> wide text; bytes that are no UTF-8 are taken as Latin-1 characters.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace platform
