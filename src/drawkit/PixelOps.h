#pragma once
// Per-pixel arithmetic of the kit over 5-6-5 pixels, shared by surfaces and fonts.

#include <cstdint>

namespace pixelops {

// x / 255 for 0 <= x < 65535, exactly, without a division.
constexpr std::uint32_t Div255(std::uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// dst = (src * a + dst * (255 - a)) / 255 for each of the three channels (a in 0..255).
constexpr std::uint16_t Blend(std::uint16_t src, std::uint16_t dst, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    const std::uint32_t r = Div255(((src >> 11) & 0x1Fu) * a + ((dst >> 11) & 0x1Fu) * na);
    const std::uint32_t g = Div255(((src >> 5) & 0x3Fu) * a + ((dst >> 5) & 0x3Fu) * na);
    const std::uint32_t b = Div255((src & 0x1Fu) * a + (dst & 0x1Fu) * na);
    return static_cast<std::uint16_t>((r << 11) | (g << 5) | b);
}

// The alpha of a mask pixel: its green channel widened from 6 bits to 0..255.
constexpr std::uint32_t MaskAlpha(std::uint16_t mask) {
    const std::uint32_t g = (mask >> 5) & 0x3Fu;
    return (g << 2) | (g >> 4);
}

}  // namespace pixelops
