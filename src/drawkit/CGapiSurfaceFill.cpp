// Filled rectangles: FillRect, and the fills BltFast and Blt make with the effects colour.
#include <algorithm>
#include <cstddef>

#include "drawkit/BlitClip.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PixelRuns.h"
#include "drawkit/PixelSpans.h"

using blitclip::Px;

// Fills a rectangle by clipping it, settling the opacity and then picking one of three loops:
// solid fill along contiguous memory, solid fill for other pitches, or blending. FillWithEffects
// feeds the same path, so fills requested through BltFast get the same clipping and checks.
HRESULT CGapiSurface::FillRect(const RECT* rect, COLORREF color, DWORD flags, const GapiBltEffects* fx) {
    const RECT r = rect ? *rect : blitclip::WholeOf(*this);
    if (!blitclip::ValidRect(r)) {
        return E_INVALIDARG;
    }
    if (IsEmpty()) {
        return S_OK;
    }
    const LONG x0 = std::max<LONG>(r.left, 0), x1 = std::min<LONG>(r.right, static_cast<LONG>(width_));
    const LONG y0 = std::max<LONG>(r.top, 0), y1 = std::min<LONG>(r.bottom, static_cast<LONG>(height_));
    if (x0 >= x1 || y0 >= y1) {
        return S_OK;
    }
    // The flag without fx means opaque. Opacity 0 succeeds without touching a pixel.
    const DWORD opacity = (flags & FILLRECT_OPACITY) ? blitclip::ClampOpacity(fx ? fx->opacity : 255) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const Px c = GapiRgbTo565(color);
    BYTE* origin = reinterpret_cast<BYTE*>(PixelAt(x0, y0));
    if (opacity == 255 && (xPitch_ == 2 || yPitch_ == 2 || yPitch_ == -2)) {
        // Rows, or the turned back buffer's columns, lie side by side in memory; a column that descends in
        // memory starts at its bottom pixel.
        const bool rows = xPitch_ == 2;
        const LONG w = x1 - x0, h = y1 - y0;
        // With yPitch_ -2, a 10 x 4 rectangle becomes 10 runs of 4 pixels, each starting at row y1
        // - 1, its lowest address, and spaced xPitch_ apart.
        Px* first = rows || yPitch_ == 2 ? PixelAt(x0, y0) : PixelAt(x0, y1 - 1);
        pixelspans::FillRuns(first, rows ? yPitch_ : xPitch_, static_cast<std::size_t>(rows ? w : h),
                             static_cast<std::size_t>(rows ? h : w), c);
    } else if (opacity == 255) {
        pixelruns::ForPixelRuns(origin, xPitch_, yPitch_, x1 - x0, y1 - y0,
                                [c](Px* d, std::size_t n) { pixelspans::Fill(d, n, c); });
    } else {
        pixelruns::ForPixelRuns(
            origin, xPitch_, yPitch_, x1 - x0, y1 - y0,
            [c, opacity](Px* d, std::size_t n) { pixelspans::FillBlended(d, n, c, opacity); });
    }
    return S_OK;
}

HRESULT CGapiSurface::FillWithEffects(const RECT& dest, const GapiBltEffects& fx, bool withOpacity) {
    // Works on a copy because fx is const. FILLRECT_OPACITY is passed either way, so the opacity
    // must be forced to 255 here for a solid fill.
    GapiBltEffects fill = fx;
    if (!withOpacity) {
        fill.opacity = 255;
    }
    return FillRect(&dest, fx.color, FILLRECT_OPACITY, &fill);
}
