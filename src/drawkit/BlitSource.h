#pragma once
// The pixels a blit reads from its source. A blit of a surface onto itself (or onto another view of the same
// memory, such as the back buffer fetched twice) reads the source as it was before the blit: the pixels it
// reads are copied first, so that overlapping rectangles read unchanged pixels. Otherwise they are read in
// place.

#include <cstdint>
#include <vector>

#include "drawkit/CGapiSurface.h"

class BlitSource {
  public:
    // The w x h pixels at (x, y) of source as a blit onto target reads them; (x, y) and the region must lie
    // inside source.
    BlitSource(const CGapiSurface& target, const CGapiSurface& source, LONG x, LONG y, LONG w, LONG h);

    // Pixel (0, 0) of the region, and the steps to the next pixel of a row and to the next row.
    const BYTE* Origin() const { return origin_; }
    LONG XPitch() const { return xPitch_; }
    LONG YPitch() const { return yPitch_; }
    // There was no memory for the copy of a blit onto itself: the blit draws nothing.
    bool Failed() const { return failed_; }

  private:
    std::vector<std::uint16_t> copy_;
    const BYTE* origin_ = nullptr;
    LONG xPitch_ = 0;
    LONG yPitch_ = 0;
    bool failed_ = false;
};
