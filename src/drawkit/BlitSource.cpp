/*
 * Either points at the source's pixels or copies them first, and describes both cases by one
 * origin and two pitches, so a blit reads them alike.
 */
#include "drawkit/BlitSource.h"

#include <cstddef>
#include <new>

BlitSource::BlitSource(const CGapiSurface& target, const CGapiSurface& source, LONG x, LONG y, LONG w,
                       LONG h) {
    if (!source.SharesMemoryWith(target)) {
        origin_ = reinterpret_cast<const BYTE*>(source.PixelAt(x, y));
        xPitch_ = source.XPitch();
        yPitch_ = source.YPitch();
        return;
    }
    try {
        copy_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return;
    }
    for (LONG j = 0; j < h; ++j) {
        for (LONG i = 0; i < w; ++i) {
            copy_[static_cast<std::size_t>(j) * w + i] = *source.PixelAt(x + i, y + j);
        }
    }
    origin_ = reinterpret_cast<const BYTE*>(copy_.data());
    // The copy is packed at 2 bytes a pixel: w = 10 gives a row step of 20.
    xPitch_ = 2;
    yPitch_ = w * 2;
}
