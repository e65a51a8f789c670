// Blt with BLT_ROTATE: every target pixel near the turned rectangle is mapped back into the unturned
// destination rectangle and from there into the source. Fixed point: 16 fraction bits for the angle, 32 for
// positions.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "drawkit/BlitClip.h"
#include "drawkit/BlitSource.h"
#include "drawkit/CGapiSurface.h"
#include "drawkit/PixelOps.h"

namespace {

using blitclip::Px;

// One row of a turned picture: count target pixels from d on, source positions (lx, ly) with 32 fraction bits
// in the unturned rectangle, stepping by (stepX, stepY). A separate function keeps every value in a register.
struct TurnRow {
    const BYTE* sBase;
    LONG sxp, syp, left, top, srcW, srcH, sw, sh, dw, dh, dxp;
    Px key;
    DWORD opacity;
};

template <bool KEYED, bool BLEND, bool SAME>
void TurnRowRun(const TurnRow& t, BYTE* d, std::int64_t lx, std::int64_t ly, std::int64_t stepX,
                std::int64_t stepY, std::int64_t count) {
    const BYTE* sBase = t.sBase;
    const LONG sxp = t.sxp, syp = t.syp, left = t.left, top = t.top, dxp = t.dxp;
    const auto srcW = static_cast<unsigned>(t.srcW), srcH = static_cast<unsigned>(t.srcH);
    const Px key = t.key;
    const DWORD opacity = t.opacity;
    for (std::int64_t k = 0; k < count; ++k, lx += stepX, ly += stepY, d += dxp) {
        LONG sx, sy;
        if constexpr (SAME) {
            sx = left + static_cast<LONG>(lx >> 32);
            sy = top + static_cast<LONG>(ly >> 32);
        } else {
            sx = left + static_cast<LONG>(((lx >> 16) * t.sw / t.dw) >> 16);
            sy = top + static_cast<LONG>(((ly >> 16) * t.sh / t.dh) >> 16);
        }
        // Same size: the caller has already cut each run to the part inside the source.
        if (!SAME && (static_cast<unsigned>(sx) >= srcW || static_cast<unsigned>(sy) >= srcH)) {
            continue;  // past the source
        }
        const Px v = *reinterpret_cast<const Px*>(sBase + static_cast<std::ptrdiff_t>(sx) * sxp +
                                                  static_cast<std::ptrdiff_t>(sy) * syp);
        // Without a branch on the key: the keyed pixels of a turned picture follow no pattern a predictor
        // learns.
        Px& out = *reinterpret_cast<Px*>(d);
        const Px drawn = BLEND ? pixelops::Blend(v, out, opacity) : v;
        out = (KEYED && v == key) ? out : drawn;
    }
}

using TurnRowFn = void (*)(const TurnRow&, BYTE*, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t);

TurnRowFn PickTurnRow(bool keyed, bool blend, bool same) {
    static constexpr TurnRowFn kTable[8] = {
        TurnRowRun<false, false, false>, TurnRowRun<false, false, true>, TurnRowRun<false, true, false>,
        TurnRowRun<false, true, true>,   TurnRowRun<true, false, false>, TurnRowRun<true, false, true>,
        TurnRowRun<true, true, false>,   TurnRowRun<true, true, true>,
    };
    return kTable[(keyed ? 4 : 0) + (blend ? 2 : 0) + (same ? 1 : 0)];
}

// Cosine and sine of an angle in hundredths of a degree, 16 fraction bits; quarter turns exact.
struct FixedTurn {
    std::int64_t cosF = 65536;
    std::int64_t sinF = 0;
};

FixedTurn FixedTurnOf(DWORD angle) {
    switch (angle) {
        case 9000:
            return {0, 65536};
        case 18000:
            return {-65536, 0};
        case 27000:
            return {0, -65536};
        default: {
            const double radians = static_cast<double>(angle) * (3.14159265358979323846 / 18000.0);
            return {std::llround(std::cos(radians) * 65536.0), std::llround(std::sin(radians) * 65536.0)};
        }
    }
}

// The target pixels [x0, x1) x [y0, y1) the turned rectangle can touch, cut to the target.
struct TurnedBounds {
    LONG x0, y0, x1, y1;
};

// cx2, cy2: twice the rectangle's centre, so that half pixels stay exact.
TurnedBounds BoundsOf(FixedTurn turn, std::int64_t cx2, std::int64_t cy2, LONG dw, LONG dh, LONG width,
                      LONG height) {
    const double c = std::abs(static_cast<double>(turn.cosF) / 65536.0),
                 s = std::abs(static_cast<double>(turn.sinF) / 65536.0);
    const double ex = (dw * c + dh * s) / 2.0, ey = (dw * s + dh * c) / 2.0;
    const double cx = static_cast<double>(cx2) / 2.0, cy = static_cast<double>(cy2) / 2.0;
    return {std::max<LONG>(0, static_cast<LONG>(std::floor(cx - ex)) - 1),
            std::max<LONG>(0, static_cast<LONG>(std::floor(cy - ey)) - 1),
            std::min<LONG>(width, static_cast<LONG>(std::ceil(cx + ex)) + 1),
            std::min<LONG>(height, static_cast<LONG>(std::ceil(cy + ey)) + 1)};
}

// Narrows [lo, hi] to the steps k along a row for which v0 + k * step stays in [0, limit): solved once per
// row, so that the inner loop tests nothing. Inlined: it runs twice a row.
[[gnu::always_inline]] inline void CutRun(std::int64_t v0, std::int64_t step, std::int64_t limit,
                                          std::int64_t& lo, std::int64_t& hi) {
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    if (step == 0) {
        if (v0 < 0 || v0 >= limit) {
            hi = lo - 1;
        }
        return;
    }
    std::int64_t a = -v0, b = limit - 1 - v0;  // step * k in [a, b]
    if (step < 0) {
        std::swap(a, b), a = -a, b = -b, step = -step;
    }
    lo = std::max(lo, -floorDiv(-a, step));  // ceil(a / step)
    hi = std::min(hi, floorDiv(b, step));
}

}  // namespace

HRESULT CGapiSurface::RotateBlt(const RECT& dest, const CGapiSurface& source, const RECT& src, bool keyed,
                                DWORD opacity, DWORD angle) {
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    const LONG srcW = static_cast<LONG>(source.width_), srcH = static_cast<LONG>(source.height_);
    const FixedTurn fixed = FixedTurnOf(angle);
    const std::int64_t cosF = fixed.cosF, sinF = fixed.sinF;
    const std::int64_t cx2 = static_cast<std::int64_t>(dest.left) + dest.right;
    const std::int64_t cy2 = static_cast<std::int64_t>(dest.top) + dest.bottom;
    const TurnedBounds box =
        BoundsOf(fixed, cx2, cy2, dw, dh, static_cast<LONG>(width_), static_cast<LONG>(height_));
    if (box.x0 >= box.x1 || box.y0 >= box.y1) {
        return S_OK;
    }

    const BlitSource from(*this, source, 0, 0, srcW, srcH);
    if (from.Failed()) {
        return E_OUTOFMEMORY;
    }
    const std::int64_t wLimit = static_cast<std::int64_t>(dw) << 32, hLimit = static_cast<std::int64_t>(dh)
                                                                              << 32;
    const bool sameSize = dw == sw && dh == sh;
    const std::int64_t stepX = cosF << 16, stepY = -sinF << 16;
    const TurnRow turn{
        from.Origin(), from.XPitch(),       from.YPitch(), src.left, src.top, srcW, srcH, sw, sh, dw, dh,
        xPitch_,       source.colorKey565_, opacity};
    const TurnRowFn turnRow = PickTurnRow(keyed, opacity != 255, sameSize);
    // Same size: the local columns [xFrom, xTo) and rows [yFrom, yTo) are inside both the rectangle and the
    // source surface.
    const std::int64_t xFrom = std::max<std::int64_t>(0, -static_cast<std::int64_t>(src.left)),
                       xTo = std::min<std::int64_t>(dw, static_cast<std::int64_t>(srcW) - src.left),
                       yFrom = std::max<std::int64_t>(0, -static_cast<std::int64_t>(src.top)),
                       yTo = std::min<std::int64_t>(dh, static_cast<std::int64_t>(srcH) - src.top);
    if (sameSize && (xFrom >= xTo || yFrom >= yTo)) {
        return S_OK;
    }
    for (LONG Y = box.y0; Y < box.y1; ++Y) {
        // Pixel centres relative to the centre, 16 fraction bits: (2X + 1 - cx2) / 2.
        const std::int64_t py = (2LL * Y + 1 - cy2) << 15;
        const std::int64_t px = (2LL * box.x0 + 1 - cx2) << 15;
        // Local position in the unturned rectangle, 32 fraction bits.
        const std::int64_t lx0 = px * cosF + py * sinF + (wLimit >> 1);
        const std::int64_t ly0 = -px * sinF + py * cosF + (hLimit >> 1);
        std::int64_t lo = 0, hi = box.x1 - 1 - box.x0;
        if (sameSize) {
            // Local and source positions differ by the rectangle's corner: the run is also cut to the source.
            CutRun(lx0 - (xFrom << 32), stepX, (xTo - xFrom) << 32, lo, hi);
            CutRun(ly0 - (yFrom << 32), stepY, (yTo - yFrom) << 32, lo, hi);
        } else {
            CutRun(lx0, stepX, wLimit, lo, hi);
            CutRun(ly0, stepY, hLimit, lo, hi);
        }
        if (lo > hi) {
            continue;
        }
        BYTE* d = reinterpret_cast<BYTE*>(PixelAt(box.x0 + static_cast<LONG>(lo), Y));
        turnRow(turn, d, lx0 + lo * stepX, ly0 + lo * stepY, stepX, stepY, hi - lo + 1);
    }
    return S_OK;
}
