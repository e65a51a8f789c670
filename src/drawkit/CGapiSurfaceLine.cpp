// DrawLine: one-pixel lines.
#include <algorithm>
#include <cstdint>

#include "drawkit/CGapiSurface.h"

using Px = std::uint16_t;

HRESULT CGapiSurface::DrawLine(LONG x1, LONG y1, LONG x2, LONG y2, COLORREF color, DWORD /*flags*/,
                               const GapiBltEffects* /*fx*/) {
    if (IsEmpty()) {
        return S_OK;
    }
    const Px c = GapiRgbTo565(color);
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    // Step i along the longer axis puts the other coordinate at the nearest whole pixel (halves away from the
    // start), as Bresenham's line does; only the steps that can land inside the surface are visited.
    const std::int64_t steps = std::max(adx, ady);
    auto other = [](std::int64_t start, std::int64_t delta, std::int64_t major,
                    std::int64_t i) -> std::int64_t {
        if (major == 0) {
            return start;
        }
        const std::int64_t num = 2 * i * (delta < 0 ? -delta : delta) + major;
        const std::int64_t off = num / (2 * major);
        return delta < 0 ? start - off : start + off;
    };
    std::int64_t i0 = 0, i1 = steps;
    if (adx >= ady) {
        // x moves by one each step; clip the step range to the surface's columns.
        const std::int64_t sx = dx < 0 ? -1 : 1;
        const std::int64_t lo = sx > 0 ? -static_cast<std::int64_t>(x1) : x1 - (W - 1);
        const std::int64_t hi = sx > 0 ? (W - 1) - static_cast<std::int64_t>(x1) : x1;
        i0 = std::max<std::int64_t>(i0, lo);
        i1 = std::min<std::int64_t>(i1, hi);
        for (std::int64_t i = i0; i <= i1; ++i) {
            const std::int64_t px = x1 + sx * i, py = other(y1, dy, adx, i);
            if (py >= 0 && py < H) {
                *PixelAt(static_cast<LONG>(px), static_cast<LONG>(py)) = c;
            }
        }
    } else {
        const std::int64_t sy = dy < 0 ? -1 : 1;
        const std::int64_t lo = sy > 0 ? -static_cast<std::int64_t>(y1) : y1 - (H - 1);
        const std::int64_t hi = sy > 0 ? (H - 1) - static_cast<std::int64_t>(y1) : y1;
        i0 = std::max<std::int64_t>(i0, lo);
        i1 = std::min<std::int64_t>(i1, hi);
        for (std::int64_t i = i0; i <= i1; ++i) {
            const std::int64_t py = y1 + sy * i, px = other(x1, dx, ady, i);
            if (px >= 0 && px < W) {
                *PixelAt(static_cast<LONG>(px), static_cast<LONG>(py)) = c;
            }
        }
    }
    return S_OK;
}
