#pragma once
// Widget pictures are strips of equal frames stacked top to bottom, one frame shown at a time.

#include <cstdint>

#include "drawkit/CGapiSurface.h"
#include "platform/Types.h"

// Sizes bounds to one frame of the strip, keeping its top-left corner; returns the frame height
// (0 for no frames).
std::uint32_t FitBoundsToStrip(RECT& bounds, const CGapiSurface& strip, std::uint32_t frameCount);

// The source rectangle of frame index, the strip's full width.
RECT StripFrameRect(const CGapiSurface& strip, std::uint32_t index, std::uint32_t frameHeight);
