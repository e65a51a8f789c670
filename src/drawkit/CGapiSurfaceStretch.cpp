// Blt of a rectangle into one of another size: nearest neighbour, sampling at pixel centres.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "drawkit/BlitClip.h"
#include "drawkit/BlitSource.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PixelOps.h"

using blitclip::Px;

// The target rectangle is clipped to this surface, the source column of each remaining target
// column is worked out once, and then the rows are walked, picking one source pixel per target
// pixel. The source rectangle is not clipped: target pixels whose sample falls outside the source
// keep their old value, so the scale stays the same.
HRESULT CGapiSurface::StretchBlt(const RECT& dest, const CGapiSurface& source, const RECT& src, bool keyed,
                                 DWORD opacity) {
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    const Px key = source.colorKey565_;
    const LONG srcW = static_cast<LONG>(source.width_), srcH = static_cast<LONG>(source.height_);
    // By value: stores through the target cannot make the compiler reload these.
    auto put = [keyed, key, opacity](Px& d, Px s) {
        // The key is compared with the unblended source pixel, so a skipped pixel leaves the
        // target as it was at any opacity.
        if (keyed && s == key) {
            return;
        }
        d = opacity == 255 ? s : pixelops::Blend(s, d, opacity);
    };

    // Target pixel i samples source pixel (2i + 1) * sw / (2 dw).
    const LONG x0 = std::max<LONG>(dest.left, 0), x1 = std::min<LONG>(dest.right, static_cast<LONG>(width_));
    const LONG y0 = std::max<LONG>(dest.top, 0), y1 = std::min<LONG>(dest.bottom, static_cast<LONG>(height_));
    // An empty or reversed target rectangle also ends here, which keeps dw and dh above zero for
    // the divisions below.
    if (x0 >= x1 || y0 >= y1) {
        return S_OK;
    }
    std::vector<LONG> columns(static_cast<std::size_t>(x1 - x0));
    for (LONG X = x0; X < x1; ++X) {
        // Counted from dest.left, not x0, so that clipping at the left edge does not shift the
        // picture. Two source pixels over four target ones give offsets 0, 0, 1, 1.
        columns[static_cast<std::size_t>(X - x0)] =
            src.left + static_cast<LONG>((2LL * (X - dest.left) + 1) * sw / (2LL * dw));
    }
    const BlitSource from(*this, source, 0, 0, srcW, srcH);
    if (from.Failed()) {
        return E_OUTOFMEMORY;
    }
    const BYTE* sOrigin = from.Origin();
    const LONG sxp = from.XPitch(), syp = from.YPitch();
    for (LONG Y = y0; Y < y1; ++Y) {
        const LONG sy = src.top + static_cast<LONG>((2LL * (Y - dest.top) + 1) * sh / (2LL * dh));
        if (sy < 0 || sy >= srcH) {
            continue;
        }
        for (LONG X = x0; X < x1; ++X) {
            const LONG sx = columns[static_cast<std::size_t>(X - x0)];
            if (sx < 0 || sx >= srcW) {
                continue;
            }
            put(*PixelAt(X, Y), blitclip::At(sOrigin, sxp, syp, sx, sy));
        }
    }
    return S_OK;
}
