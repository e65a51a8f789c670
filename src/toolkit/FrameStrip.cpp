/*
 * Computes frame geometry for picture strips; the height FitBoundsToStrip returns is what
 * StripFrameRect multiplies by the index.
 */
#include "toolkit/FrameStrip.h"

std::uint32_t FitBoundsToStrip(RECT& bounds, const CGapiSurface& strip, std::uint32_t frameCount) {
    // Rounds down: 100 rows in 3 frames give 33 each, leaving the last row unused.
    const std::uint32_t frameHeight = frameCount == 0 ? 0 : strip.GetHeight() / frameCount;
    bounds.right = bounds.left + static_cast<LONG>(strip.GetWidth());
    bounds.bottom = bounds.top + static_cast<LONG>(frameHeight);
    return frameHeight;
}

RECT StripFrameRect(const CGapiSurface& strip, std::uint32_t index, std::uint32_t frameHeight) {
    const LONG top = static_cast<LONG>(index * frameHeight);
    return RECT{0, top, static_cast<LONG>(strip.GetWidth()), top + static_cast<LONG>(frameHeight)};
}
