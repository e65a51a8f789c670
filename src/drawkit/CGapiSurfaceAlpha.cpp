// Blits that blend: a rectangle at one opacity (BltFast's and Blt's opacity flags), and AlphaBltFast, whose
// alpha comes pixel by pixel from a mask.
#include <algorithm>
#include <cstddef>

#include "drawkit/BlitClip.h"
#include "drawkit/BlitSource.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PixelRuns.h"
#include "drawkit/PixelSpans.h"

using blitclip::Px;

// Blends source pixels into this surface run by run, the target's pitches setting the memory
// order. BlendRuns receives a rectangle its caller has already clipped and applies one opacity,
// choosing the keyed or unkeyed routine once, outside the pixel loop. AlphaBltFast does its own
// checking and clipping, then passes a mask as third pixel stream where BlendRuns passes nullptr;
// it consults neither a colour key nor its flags and effects.
void CGapiSurface::BlendRuns(BYTE* dOrigin, const BlitSource& from, LONG w, LONG h, bool keyed, Px key,
                             DWORD opacity) {
    if (keyed) {
        pixelruns::ForRuns(dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), nullptr, 0,
                           0, w, h, [key, opacity](Px* d, const Px* s, const Px*, std::size_t n) {
                               pixelspans::KeyedBlended(d, s, n, key, opacity);
                           });
    } else {
        pixelruns::ForRuns(dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), nullptr, 0,
                           0, w, h, [opacity](Px* d, const Px* s, const Px*, std::size_t n) {
                               pixelspans::Blended(d, s, n, opacity);
                           });
    }
}

HRESULT CGapiSurface::AlphaBltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect,
                                   const CGapiSurface* alphaSource, const RECT* alphaRect, DWORD /*flags*/,
                                   const GapiBltEffects* /*fx*/) {
    if (!source || !alphaSource) {
        return E_INVALIDARG;
    }
    const RECT src = sourceRect ? *sourceRect : blitclip::WholeOf(*source);
    if (!blitclip::ValidRect(src)) {
        return E_INVALIDARG;
    }
    // Without alphaRect the mask is read from its top-left corner at the source rectangle's size,
    // not at the mask's own size.
    const RECT alpha = alphaRect ? *alphaRect : RECT{0, 0, src.right - src.left, src.bottom - src.top};
    if (!blitclip::ValidRect(alpha)) {
        return E_INVALIDARG;
    }
    if (IsEmpty() || source->IsEmpty() || alphaSource->IsEmpty()) {
        return S_OK;
    }

    LONG offX = 0, offY = 0;
    LONG w = std::min(src.right - src.left, alpha.right - alpha.left);
    LONG h = std::min(src.bottom - src.top, alpha.bottom - alpha.top);
    // Source, mask and target share one pair of offsets, so a cut forced by one shifts all three
    // equally and keeps colour and alpha aligned. Until the subtraction below, w and h are end
    // positions: 10 columns drawn at x = -3 give offX 3 and w 10, then 7 columns.
    blitclip::Confine(offX, offY, w, h, src.left, src.top, static_cast<LONG>(source->width_),
                      static_cast<LONG>(source->height_));
    blitclip::Confine(offX, offY, w, h, alpha.left, alpha.top, static_cast<LONG>(alphaSource->width_),
                      static_cast<LONG>(alphaSource->height_));
    blitclip::Confine(offX, offY, w, h, x, y, static_cast<LONG>(width_), static_cast<LONG>(height_));
    w -= offX;
    h -= offY;
    if (w <= 0 || h <= 0) {
        return S_OK;
    }

    const BlitSource from(*this, *source, src.left + offX, src.top + offY, w, h);
    const BlitSource mask(*this, *alphaSource, alpha.left + offX, alpha.top + offY, w, h);
    // Checked before the first write, so a failure leaves the target untouched.
    if (from.Failed() || mask.Failed()) {
        return E_OUTOFMEMORY;
    }
    BYTE* dOrigin = reinterpret_cast<BYTE*>(PixelAt(x + offX, y + offY));
    pixelruns::ForRuns(dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), mask.Origin(),
                       mask.XPitch(), mask.YPitch(), w, h,
                       [](Px* d, const Px* s, const Px* a, std::size_t n) { pixelspans::Alpha(d, s, a, n); });
    return S_OK;
}
