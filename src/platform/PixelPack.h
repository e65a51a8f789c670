#pragma once
// Narrowing rows of 8-bit RGB or RGBA pixels to 5-6-5 (the upper 5, 6 and 5 bits of each channel): the last
// step of every picture decode, a pass over each row while it is still in the cache. Built to be vectorised,
// with an AVX2 build chosen at load time where the processor has it.

#include <cstdint>

namespace platform::detail {

void Rgb3To565(const std::uint8_t* __restrict in, std::uint16_t* __restrict out, int width);
void Rgb4To565(const std::uint8_t* __restrict in, std::uint16_t* __restrict out, int width);

}  // namespace platform::detail
