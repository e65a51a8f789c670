#pragma once
// The arithmetic every blit of a surface shares: where a pixel lies in memory, which rectangles are taken,
// the part of a blit that stays inside its pictures, and the opacity range. For the kit's own files.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "drawkit/CGapiSurface.h"

namespace blitclip {

using Px = std::uint16_t;

// Rectangles with sides beyond this are refused as invalid parameters: no picture is that large, and the
// blits' arithmetic (32 fraction bits in a turn) must not overflow.
constexpr std::int64_t kMaxBltSide = 65536;

inline Px& At(BYTE* origin, LONG xPitch, LONG yPitch, LONG x, LONG y) {
    return *reinterpret_cast<Px*>(origin + static_cast<std::ptrdiff_t>(x) * xPitch +
                                  static_cast<std::ptrdiff_t>(y) * yPitch);
}

inline const Px& At(const BYTE* origin, LONG xPitch, LONG yPitch, LONG x, LONG y) {
    return *reinterpret_cast<const Px*>(origin + static_cast<std::ptrdiff_t>(x) * xPitch +
                                        static_cast<std::ptrdiff_t>(y) * yPitch);
}

inline bool TooLarge(const RECT& r) {
    return std::int64_t{r.right} - r.left > kMaxBltSide || std::int64_t{r.bottom} - r.top > kMaxBltSide;
}

inline bool ValidRect(const RECT& r) {
    return r.right >= r.left && r.bottom >= r.top && !TooLarge(r);
}

inline RECT WholeOf(const CGapiSurface& s) {
    return RECT{0, 0, static_cast<LONG>(s.GetWidth()), static_cast<LONG>(s.GetHeight())};
}

inline DWORD ClampOpacity(DWORD a) {
    return std::min<DWORD>(a, 255);
}

// Narrows a region so that it stays inside a picture of width x height at (left, top) of the region's origin.
inline void Confine(LONG& offX, LONG& offY, LONG& w, LONG& h, LONG left, LONG top, LONG width, LONG height) {
    // The region's pixel (i, j) lands on (left + i, top + j) of the picture; keep 0 <= left + i < width.
    // In 64 bits: a position far off the picture must not overflow.
    const std::int64_t loX = std::max<std::int64_t>(0, -std::int64_t{left});
    const std::int64_t loY = std::max<std::int64_t>(0, -std::int64_t{top});
    const std::int64_t hiX = std::min<std::int64_t>(w, std::int64_t{width} - left);
    const std::int64_t hiY = std::min<std::int64_t>(h, std::int64_t{height} - top);
    offX = static_cast<LONG>(std::min<std::int64_t>(std::max<std::int64_t>(offX, loX), w));
    offY = static_cast<LONG>(std::min<std::int64_t>(std::max<std::int64_t>(offY, loY), h));
    w = static_cast<LONG>(std::max<std::int64_t>(0, hiX));
    h = static_cast<LONG>(std::max<std::int64_t>(0, hiY));
}

}  // namespace blitclip
