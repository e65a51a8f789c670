#pragma once
// The walk every run-based blit of a surface makes: a w x h region in runs of pixels that lie side by side in
// the target's memory, whichever way the target is turned. For the kit's own files.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "drawkit/BlitClip.h"
#include "drawkit/PixelSpans.h"

namespace pixelruns {

using blitclip::At;
using blitclip::Px;

// Runs kernel(target run, source run, alpha run, n) over a w x h region, in runs of pixels that lie side by
// side in the target's memory: along the rows of an ordinary surface, along the columns of a turned back
// buffer. Source and alpha pixels are gathered into the run's order when their own memory order differs.
template <class Kernel>
void ForRuns(BYTE* d, LONG dxp, LONG dyp, const BYTE* s, LONG sxp, LONG syp, const BYTE* a, LONG axp,
             LONG ayp, LONG w, LONG h, Kernel kernel) {
    constexpr LONG kChunk = 256;
    alignas(16) Px sBuf[kChunk];
    alignas(16) Px aBuf[kChunk];
    auto ptr = [](const BYTE* base, LONG xp, LONG yp, LONG x, LONG y) {
        return reinterpret_cast<const Px*>(base + static_cast<std::ptrdiff_t>(x) * xp +
                                           static_cast<std::ptrdiff_t>(y) * yp);
    };
    auto px = [&](const BYTE* base, LONG xp, LONG yp, LONG x, LONG y) { return *ptr(base, xp, yp, x, y); };
    if (dxp == 2) {
        for (LONG y = 0; y < h; ++y) {
            Px* row = reinterpret_cast<Px*>(d + static_cast<std::ptrdiff_t>(y) * dyp);
            for (LONG x0 = 0; x0 < w; x0 += kChunk) {
                const LONG n = std::min(kChunk, w - x0);
                const Px* sr = nullptr;
                const Px* ar = nullptr;
                if (s) {
                    if (sxp == 2) {
                        sr = ptr(s, sxp, syp, x0, y);
                    } else {
                        for (LONG i = 0; i < n; ++i) {
                            sBuf[i] = px(s, sxp, syp, x0 + i, y);
                        }
                        sr = sBuf;
                    }
                }
                if (a) {
                    if (axp == 2) {
                        ar = ptr(a, axp, ayp, x0, y);
                    } else {
                        for (LONG i = 0; i < n; ++i) {
                            aBuf[i] = px(a, axp, ayp, x0 + i, y);
                        }
                        ar = aBuf;
                    }
                }
                kernel(row + x0, sr, ar, static_cast<std::size_t>(n));
            }
        }
        return;
    }
    if (dyp == 2 || dyp == -2) {
        // Columns are the memory's rows. The region is visited in strips up to 32 columns wide and 256 rows
        // high, so that each column is one long run written in memory order: a source whose rows are
        // contiguous is turned into column order 8 x 8 at a time first. A strip of 32 uses each source cache
        // line whole before moving on.
        constexpr LONG kBlock = 256, kStrip = 32;
        const LONG step = dyp > 0 ? 1 : -1;  // memory ascends with y when dyp is 2, descends when it is -2
        const bool sTurn = s && syp != dyp, aTurn = a && ayp != dyp;
        const bool blocks = (!sTurn || sxp == 2) && (!aTurn || axp == 2);
        // A region of at least 8 x 8 is covered by the blocks whole: a last block of a row or a column that
        // does not come out even is moved back to end at the region's edge. The pixels it turns a second time
        // come out the same (turning only reads the source), and the kernel still sees each pixel once.
        const bool whole = blocks && w >= 8 && h >= 8 && (h <= kBlock || h % kBlock == 0 || h % kBlock >= 8);
        const LONG fullW = whole ? w : blocks ? w / 8 * 8 : 0;
        const LONG fullH = whole ? h : blocks ? h / 8 * 8 : 0;
        const LONG strip = kStrip;  // narrower strips for two turned pictures measured slower
        // Eight columns before the strip's own, for the moved-back block of a strip narrower than 8.
        alignas(32) Px sTurned[(kStrip + 8) * kBlock];
        alignas(32) Px aTurned[(kStrip + 8) * kBlock];
        Px* const sT = sTurned + 8 * kBlock;
        Px* const aT = aTurned + 8 * kBlock;
        for (LONG y0 = 0; y0 < fullH; y0 += kBlock) {
            const LONG bh = std::min(kBlock, fullH - y0);
            const LONG first = step > 0 ? y0 : y0 + bh - 1;  // the y at the lowest address of each column run
            for (LONG x0 = 0; x0 < fullW; x0 += strip) {
                const LONG sw = std::min(strip, fullW - x0);
                for (LONG k0 = 0; k0 < bh; k0 += 8) {
                    const LONG k = std::min(k0, bh - 8);
                    const LONG yk = first + step * k;
                    for (LONG x80 = 0; x80 < sw; x80 += 8) {
                        const LONG x8 = std::min(x80, sw - 8);
                        if (sTurn) {
                            pixelspans::Gather8x8(
                                reinterpret_cast<const BYTE*>(ptr(s, sxp, syp, x0 + x8, yk)),
                                static_cast<std::ptrdiff_t>(step) * syp, 2, sT + x8 * bh + k, bh);
                        }
                        if (aTurn) {
                            pixelspans::Gather8x8(
                                reinterpret_cast<const BYTE*>(ptr(a, axp, ayp, x0 + x8, yk)),
                                static_cast<std::ptrdiff_t>(step) * ayp, 2, aT + x8 * bh + k, bh);
                        }
                    }
                }
                for (LONG i = 0; i < sw; ++i) {
                    Px* run = reinterpret_cast<Px*>(d + static_cast<std::ptrdiff_t>(x0 + i) * dxp +
                                                    static_cast<std::ptrdiff_t>(first) * dyp);
                    const Px* sr = !s ? nullptr : sTurn ? sT + bh * i : ptr(s, sxp, syp, x0 + i, first);
                    const Px* ar = !a ? nullptr : aTurn ? aT + bh * i : ptr(a, axp, ayp, x0 + i, first);
                    kernel(run, sr, ar, static_cast<std::size_t>(bh));
                }
            }
        }
        // What the blocks left of a region narrower or lower than 8, or of a source that is not turned 8 x 8,
        // a column at a time: the pixels (x, y0) to (x, y1 - 1) gathered into memory order and handed over as
        // one run.
        auto column = [&](LONG x, LONG y0, LONG y1) {
            for (LONG c0 = y0; c0 < y1; c0 += kChunk) {
                const LONG c1 = std::min(y1, c0 + kChunk), n = c1 - c0;
                const LONG low = step > 0 ? c0 : c1 - 1;  // the y at the run's lowest address
                for (LONG i = 0; i < n; ++i) {
                    const LONG y = low + step * i;
                    if (s) {
                        sBuf[i] = px(s, sxp, syp, x, y);
                    }
                    if (a) {
                        aBuf[i] = px(a, axp, ayp, x, y);
                    }
                }
                kernel(&At(d, dxp, dyp, x, low), s ? sBuf : nullptr, a ? aBuf : nullptr,
                       static_cast<std::size_t>(n));
            }
        };
        for (LONG x = fullW; x < w; ++x) {
            column(x, 0, fullH);
        }
        for (LONG x = 0; x < w; ++x) {
            column(x, fullH, h);
        }
        return;
    }
    // Any other layout, one pixel at a time.
    for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < w; ++x) {
            Px sv = s ? px(s, sxp, syp, x, y) : 0, av = a ? px(a, axp, ayp, x, y) : 0;
            kernel(&At(d, dxp, dyp, x, y), s ? &sv : nullptr, a ? &av : nullptr, 1);
        }
    }
}

template <class Kernel>
void ForPixelRuns(BYTE* d, LONG dxp, LONG dyp, LONG w, LONG h, Kernel kernel) {
    ForRuns(d, dxp, dyp, nullptr, 0, 0, nullptr, 0, 0, w, h,
            [&](Px* run, const Px*, const Px*, std::size_t n) { kernel(run, n); });
}

}  // namespace pixelruns
