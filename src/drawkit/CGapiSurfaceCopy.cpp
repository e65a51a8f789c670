// BltFast: copies and colour-keyed copies of a rectangle, onto an ordinary surface or the turned back buffer.
// The blended ones are CGapiSurfaceAlpha.cpp's, the filled ones CGapiSurfaceFill.cpp's.
#include <cstddef>

#include "drawkit/BlitClip.h"
#include "drawkit/BlitSource.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PixelRuns.h"
#include "drawkit/PixelSpans.h"

namespace {

using blitclip::At;
using blitclip::Px;

// A plain copy onto the turned back buffer from a source whose rows are contiguous: each 8 x 8 block is
// turned straight into place, what the blocks leave is copied run by run.
void CopyOntoTurned(BYTE* dOrigin, LONG dxp, LONG dyp, const BYTE* sOrigin, LONG sxp, LONG syp, LONG w,
                    LONG h) {
    const LONG step = dyp > 0 ? 1 : -1, fullW = w / 8 * 8, fullH = h / 8 * 8;
    for (LONG y8 = 0; y8 < fullH; y8 += 8) {
        const LONG first = step > 0 ? y8 : y8 + 7;  // the row at the lowest address of the block
        for (LONG x8 = 0; x8 < fullW; x8 += 8) {
            pixelspans::Gather8x8(sOrigin + static_cast<std::ptrdiff_t>(first) * syp + x8 * 2,
                                  static_cast<std::ptrdiff_t>(step) * syp, 2,
                                  &At(dOrigin, dxp, dyp, x8, first), dxp / 2);
        }
    }
    auto copy = [](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Copy(d, s, n); };
    pixelruns::ForRuns(dOrigin + static_cast<std::ptrdiff_t>(fullW) * dxp, dxp, dyp, sOrigin + fullW * 2, sxp,
                       syp, nullptr, 0, 0, w - fullW, h, copy);
    pixelruns::ForRuns(dOrigin + static_cast<std::ptrdiff_t>(fullH) * dyp, dxp, dyp,
                       sOrigin + static_cast<std::ptrdiff_t>(fullH) * syp, sxp, syp, nullptr, 0, 0, fullW,
                       h - fullH, copy);
}

}  // namespace

HRESULT CGapiSurface::BltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect, DWORD flags,
                              const GapiBltEffects* fx) {
    const GapiBltEffects defaults;
    const GapiBltEffects& e = fx ? *fx : defaults;
    if (flags & BLTFAST_COLORFILL) {
        // A filled rectangle the size of the source rectangle (or the source): the source itself is not read.
        const RECT size = sourceRect ? *sourceRect : (source ? blitclip::WholeOf(*source) : RECT{});
        if (!blitclip::ValidRect(size)) {
            return E_INVALIDARG;
        }
        const RECT dest{x, y, x + (size.right - size.left), y + (size.bottom - size.top)};
        return FillWithEffects(dest, e, (flags & BLTFAST_OPACITY) != 0);
    }
    if (!source) {
        return E_INVALIDARG;
    }
    const RECT src = sourceRect ? *sourceRect : blitclip::WholeOf(*source);
    if (!blitclip::ValidRect(src)) {
        return E_INVALIDARG;
    }
    if (IsEmpty() || source->IsEmpty()) {
        return S_OK;
    }

    LONG offX = 0, offY = 0, w = src.right - src.left, h = src.bottom - src.top;
    blitclip::Confine(offX, offY, w, h, src.left, src.top, static_cast<LONG>(source->width_),
                      static_cast<LONG>(source->height_));
    blitclip::Confine(offX, offY, w, h, x, y, static_cast<LONG>(width_), static_cast<LONG>(height_));
    w -= offX;
    h -= offY;
    if (w <= 0 || h <= 0) {
        return S_OK;
    }

    const DWORD opacity = (flags & BLTFAST_OPACITY) ? blitclip::ClampOpacity(e.opacity) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const bool keyed = (flags & BLTFAST_KEYSRC) && source->hasColorKey_;
    const Px key = source->colorKey565_;
    const BlitSource from(*this, *source, src.left + offX, src.top + offY, w, h);
    if (from.Failed()) {
        return E_OUTOFMEMORY;
    }
    BYTE* dOrigin = reinterpret_cast<BYTE*>(PixelAt(x + offX, y + offY));
    if (opacity != 255) {
        BlendRuns(dOrigin, from, w, h, keyed, key, opacity);
    } else if (keyed && xPitch_ == 2 && from.XPitch() == 2) {
        pixelspans::KeyedRuns(reinterpret_cast<Px*>(dOrigin), yPitch_,
                              reinterpret_cast<const Px*>(from.Origin()), from.YPitch(),
                              static_cast<std::size_t>(w), static_cast<std::size_t>(h), key);
    } else if (keyed) {
        pixelruns::ForRuns(
            dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), nullptr, 0, 0, w, h,
            [key](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Keyed(d, s, n, key); });
    } else if ((yPitch_ == 2 || yPitch_ == -2) && xPitch_ != 2 && from.XPitch() == 2) {
        CopyOntoTurned(dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), w, h);
    } else {
        pixelruns::ForRuns(dOrigin, xPitch_, yPitch_, from.Origin(), from.XPitch(), from.YPitch(), nullptr, 0,
                           0, w, h,
                           [](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Copy(d, s, n); });
    }
    return S_OK;
}
