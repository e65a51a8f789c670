#include "drawkit/CGapiSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "drawkit/BuiltinFont.h"
#include "drawkit/CGapiBitmapFont.h"
#include "drawkit/PictureRows.h"
#include "drawkit/PixelOps.h"
#include "drawkit/PixelSpans.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"

namespace {

using Px = std::uint16_t;

// Surfaces larger than this are refused as invalid parameters rather than tried.
constexpr DWORD kMaxSide = 16384;

inline Px& At(BYTE* origin, LONG xPitch, LONG yPitch, LONG x, LONG y) {
    return *reinterpret_cast<Px*>(origin + static_cast<std::ptrdiff_t>(x) * xPitch +
                                  static_cast<std::ptrdiff_t>(y) * yPitch);
}

// The w x h region of pixels visited by a blit, with where it starts in each picture.
struct Region {
    LONG dx = 0, dy = 0;  // in the target
    LONG sx = 0, sy = 0;  // in the source
    LONG ax = 0, ay = 0;  // in the alpha source
    LONG w = 0, h = 0;
};

// Narrows a region so that it stays inside a picture of width x height at (left, top) of the region's origin.
void Confine(LONG& offX, LONG& offY, LONG& w, LONG& h, LONG left, LONG top, LONG width, LONG height) {
    // The region's pixel (i, j) lands on (left + i, top + j) of the picture; keep 0 <= left + i < width.
    // In 64 bits: a position far off the picture must not overflow.
    const std::int64_t loX = std::max<std::int64_t>(0, -std::int64_t{left});
    const std::int64_t loY = std::max<std::int64_t>(0, -std::int64_t{top});
    const std::int64_t hiX = std::min<std::int64_t>(w, std::int64_t{width} - left);
    const std::int64_t hiY = std::min<std::int64_t>(h, std::int64_t{height} - top);
    offX = static_cast<LONG>(std::min<std::int64_t>(std::max<std::int64_t>(offX, loX), w));
    offY = static_cast<LONG>(std::min<std::int64_t>(std::max<std::int64_t>(offY, loY), h));
    w = static_cast<LONG>(std::max<std::int64_t>(0, hiX));
    h = static_cast<LONG>(std::max<std::int64_t>(0, hiY));
}

// Rectangles with sides beyond this are refused as invalid parameters: no picture is that large, and the
// blits' arithmetic (32 fraction bits in a turn) must not overflow.
constexpr std::int64_t kMaxBltSide = 65536;

bool TooLarge(const RECT& r) {
    return std::int64_t{r.right} - r.left > kMaxBltSide || std::int64_t{r.bottom} - r.top > kMaxBltSide;
}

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
        const LONG fullW = blocks ? w / 8 * 8 : 0, fullH = blocks ? h / 8 * 8 : 0;
        const LONG strip = kStrip;  // narrower strips for two turned pictures measured slower
        alignas(32) Px sT[kStrip * kBlock];
        alignas(32) Px aT[kStrip * kBlock];
        for (LONG y0 = 0; y0 < fullH; y0 += kBlock) {
            const LONG bh = std::min(kBlock, fullH - y0);
            const LONG first = step > 0 ? y0 : y0 + bh - 1;  // the y at the lowest address of each column run
            for (LONG x0 = 0; x0 < fullW; x0 += strip) {
                const LONG sw = std::min(strip, fullW - x0);
                for (LONG k = 0; k < bh; k += 8) {
                    const LONG yk = first + step * k;
                    for (LONG x8 = 0; x8 < sw; x8 += 8) {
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
        // What the blocks left: the right-hand columns and the bottom rows, one pixel at a time.
        for (LONG y = 0; y < h; ++y) {
            for (LONG x = (y < fullH ? fullW : 0); x < w; ++x) {
                Px sv = s ? px(s, sxp, syp, x, y) : 0, av = a ? px(a, axp, ayp, x, y) : 0;
                kernel(&At(d, dxp, dyp, x, y), s ? &sv : nullptr, a ? &av : nullptr, 1);
            }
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

bool ValidRect(const RECT& r) {
    return r.right >= r.left && r.bottom >= r.top && !TooLarge(r);
}

RECT WholeOf(const CGapiSurface& s) {
    return RECT{0, 0, static_cast<LONG>(s.GetWidth()), static_cast<LONG>(s.GetHeight())};
}

// A copy of a region of a surface, for blits of a surface onto itself whose rectangles overlap.
struct Snapshot {
    std::vector<Px> pixels;
    LONG width = 0;
};

Snapshot TakeSnapshot(const CGapiSurface& s, LONG x0, LONG y0, LONG w, LONG h) {
    Snapshot snap;
    snap.width = w;
    snap.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (LONG y = 0; y < h; ++y) {
        for (LONG x = 0; x < w; ++x) {
            snap.pixels[static_cast<std::size_t>(y) * w + x] = *s.PixelAt(x0 + x, y0 + y);
        }
    }
    return snap;
}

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
    static constexpr TurnRowFn table[8] = {
        TurnRowRun<false, false, false>, TurnRowRun<false, false, true>, TurnRowRun<false, true, false>,
        TurnRowRun<false, true, true>,   TurnRowRun<true, false, false>, TurnRowRun<true, false, true>,
        TurnRowRun<true, true, false>,   TurnRowRun<true, true, true>,
    };
    return table[(keyed ? 4 : 0) + (blend ? 2 : 0) + (same ? 1 : 0)];
}

DWORD ClampOpacity(DWORD a) {
    return std::min<DWORD>(a, 255);
}

}  // namespace

CGapiSurface::CGapiSurface() = default;
CGapiSurface::~CGapiSurface() = default;

CGapiSurface::CGapiSurface(CGapiSurface&& other) noexcept {
    *this = std::move(other);
}

CGapiSurface& CGapiSurface::operator=(CGapiSurface&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    memory_ = std::move(other.memory_);
    origin_ = other.origin_;
    xPitch_ = other.xPitch_;
    yPitch_ = other.yPitch_;
    width_ = other.width_;
    height_ = other.height_;
    hasColorKey_ = other.hasColorKey_;
    colorKey_ = other.colorKey_;
    colorKey565_ = other.colorKey565_;
    locked_ = other.locked_;
    ++generation_;
    other.Reset();
    return *this;
}

void CGapiSurface::Reset() {
    memory_.reset();
    origin_ = nullptr;
    xPitch_ = yPitch_ = 0;
    width_ = height_ = 0;
    hasColorKey_ = false;
    colorKey_ = 0;
    colorKey565_ = 0;
    locked_ = false;
    ++generation_;
}

void CGapiSurface::AttachView(std::shared_ptr<std::uint16_t[]> memory, BYTE* origin, LONG xPitch, LONG yPitch,
                              DWORD width, DWORD height) {
    Reset();
    memory_ = std::move(memory);
    origin_ = origin;
    xPitch_ = xPitch;
    yPitch_ = yPitch;
    width_ = width;
    height_ = height;
}

HRESULT CGapiSurface::CreateSurface(DWORD /*flags*/, DWORD width, DWORD height) {
    return Allocate(width, height, true);
}

HRESULT CGapiSurface::Allocate(DWORD width, DWORD height, bool cleared) {
    if (locked_) {
        return GDERR_LOCKEDSURFACES;
    }
    if (width > kMaxSide || height > kMaxSide) {
        return E_INVALIDARG;
    }
    Reset();
    if (width == 0 || height == 0) {
        return S_OK;
    }
    try {
        const std::size_t count = static_cast<std::size_t>(width) * height;
        auto memory = cleared ? std::make_shared<std::uint16_t[]>(count)
                              : std::make_shared_for_overwrite<std::uint16_t[]>(count);
        origin_ = reinterpret_cast<BYTE*>(memory.get());
        memory_ = std::move(memory);
    } catch (const std::bad_alloc&) {
        Reset();
        return E_OUTOFMEMORY;
    }
    xPitch_ = 2;
    yPitch_ = static_cast<LONG>(width) * 2;
    width_ = width;
    height_ = height;
    return S_OK;
}

HRESULT CGapiSurface::CreateSurface(const wchar_t* path) {
    return CreateSurface(path, platform::DecodePart{});
}

HRESULT CGapiSurface::CreateSurface(const wchar_t* path, const platform::DecodePart& part) {
    if (locked_) {
        return GDERR_LOCKEDSURFACES;
    }
    if (!path) {
        return E_INVALIDARG;
    }
    Reset();
    // The picture is decoded straight into the surface's pixels once its size is known.
    HRESULT created = S_OK;
    const auto target = [&](int width, int height) {
        // Every pixel is written by the decoder, so the memory is not cleared first.
        created = width > 0 && height > 0
                      ? Allocate(static_cast<DWORD>(width), static_cast<DWORD>(height), false)
                      : GDERR_INVALIDBITMAP;
        if (FAILED(created)) {
            return platform::PixelTarget565{};
        }
        return platform::PixelTarget565{reinterpret_cast<std::uint16_t*>(origin_), yPitch_};
    };
    const platform::DecodeResult decoded =
        platform::DecodeImageFile565(platform::ResolveDevicePath(std::wstring_view(path)), target, part);
    if (decoded != platform::DecodeResult::Ok || FAILED(created)) {
        Reset();
        if (FAILED(created)) {
            return created == E_INVALIDARG ? GDERR_INVALIDBITMAP : created;
        }
    }
    return PictureResult(decoded);
}

HRESULT CGapiSurface::CreateSurface(const CGapiSurface& source) {
    if (&source == this) {
        return S_OK;
    }
    const HRESULT hr = CreateSurface(0, source.width_, source.height_);
    if (FAILED(hr)) {
        return hr;
    }
    for (LONG y = 0; y < static_cast<LONG>(height_); ++y) {
        for (LONG x = 0; x < static_cast<LONG>(width_); ++x) {
            *PixelAt(x, y) = *source.PixelAt(x, y);
        }
    }
    if (source.hasColorKey_) {
        SetColorKey(source.colorKey_);
    }
    return S_OK;
}

HRESULT CGapiSurface::SetColorKey(COLORREF color) {
    hasColorKey_ = true;
    colorKey_ = color & 0xFFFFFF;
    colorKey565_ = GapiRgbTo565(color);
    return S_OK;
}

HRESULT CGapiSurface::ClearColorKey() {
    hasColorKey_ = false;
    return S_OK;
}

HRESULT CGapiSurface::BltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect, DWORD flags,
                              const GapiBltEffects* fx) {
    const GapiBltEffects defaults;
    const GapiBltEffects& e = fx ? *fx : defaults;
    if (flags & BLTFAST_COLORFILL) {
        // A filled rectangle the size of the source rectangle (or the source): the source itself is not read.
        RECT size = sourceRect ? *sourceRect : (source ? WholeOf(*source) : RECT{});
        if (!ValidRect(size)) {
            return E_INVALIDARG;
        }
        RECT dest{x, y, x + (size.right - size.left), y + (size.bottom - size.top)};
        GapiBltEffects fill = e;
        if (!(flags & BLTFAST_OPACITY)) {
            fill.opacity = 255;
        }
        return FillRect(&dest, e.color, FILLRECT_OPACITY, &fill);
    }
    if (!source) {
        return E_INVALIDARG;
    }
    RECT src = sourceRect ? *sourceRect : WholeOf(*source);
    if (!ValidRect(src)) {
        return E_INVALIDARG;
    }
    if (IsEmpty() || source->IsEmpty()) {
        return S_OK;
    }

    LONG offX = 0, offY = 0, w = src.right - src.left, h = src.bottom - src.top;
    Confine(offX, offY, w, h, src.left, src.top, static_cast<LONG>(source->width_),
            static_cast<LONG>(source->height_));
    Confine(offX, offY, w, h, x, y, static_cast<LONG>(width_), static_cast<LONG>(height_));
    w -= offX;
    h -= offY;
    if (w <= 0 || h <= 0) {
        return S_OK;
    }

    const DWORD opacity = (flags & BLTFAST_OPACITY) ? ClampOpacity(e.opacity) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const bool keyed = (flags & BLTFAST_KEYSRC) && source->hasColorKey_;

    const BYTE* sOrigin = reinterpret_cast<const BYTE*>(source->PixelAt(src.left + offX, src.top + offY));
    LONG sxp = source->xPitch_, syp = source->yPitch_;
    Snapshot snap;
    if (source->memory_ && source->memory_ == memory_) {
        // A blit within one picture: copy the source first so that overlapping rectangles read unchanged
        // pixels.
        snap = TakeSnapshot(*source, src.left + offX, src.top + offY, w, h);
        sOrigin = reinterpret_cast<const BYTE*>(snap.pixels.data());
        sxp = 2;
        syp = w * 2;
    }
    BYTE* dOrigin = reinterpret_cast<BYTE*>(PixelAt(x + offX, y + offY));
    const Px key = source->colorKey565_;

    auto run = [&](auto kernel) {
        ForRuns(dOrigin, xPitch_, yPitch_, sOrigin, sxp, syp, nullptr, 0, 0, w, h, kernel);
    };
    if (opacity == 255) {
        if (keyed) {
            run([key](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Keyed(d, s, n, key); });
        } else {
            if ((yPitch_ == 2 || yPitch_ == -2) && xPitch_ != 2 && sxp == 2) {
                // A plain copy onto the turned back buffer: each 8 x 8 block is turned straight into place.
                const LONG step = yPitch_ > 0 ? 1 : -1, fullW = w / 8 * 8, fullH = h / 8 * 8;
                for (LONG y8 = 0; y8 < fullH; y8 += 8) {
                    const LONG first = step > 0 ? y8 : y8 + 7;  // the row at the lowest address of the block
                    for (LONG x8 = 0; x8 < fullW; x8 += 8) {
                        pixelspans::Gather8x8(
                            sOrigin + static_cast<std::ptrdiff_t>(first) * syp + x8 * 2,
                            static_cast<std::ptrdiff_t>(step) * syp, 2,
                            reinterpret_cast<Px*>(&At(dOrigin, xPitch_, yPitch_, x8, first)), xPitch_ / 2);
                    }
                }
                auto copy = [](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Copy(d, s, n); };
                ForRuns(dOrigin + static_cast<std::ptrdiff_t>(fullW) * xPitch_, xPitch_, yPitch_,
                        sOrigin + fullW * 2, sxp, syp, nullptr, 0, 0, w - fullW, h, copy);
                ForRuns(dOrigin + static_cast<std::ptrdiff_t>(fullH) * yPitch_, xPitch_, yPitch_,
                        sOrigin + static_cast<std::ptrdiff_t>(fullH) * syp, sxp, syp, nullptr, 0, 0, fullW,
                        h - fullH, copy);
            } else {
                run([](Px* d, const Px* s, const Px*, std::size_t n) { pixelspans::Copy(d, s, n); });
            }
        }
    } else if (keyed) {
        run([key, opacity](Px* d, const Px* s, const Px*, std::size_t n) {
            pixelspans::KeyedBlended(d, s, n, key, opacity);
        });
    } else {
        run([opacity](Px* d, const Px* s, const Px*, std::size_t n) {
            pixelspans::Blended(d, s, n, opacity);
        });
    }
    return S_OK;
}

HRESULT CGapiSurface::Blt(const RECT* destRect, const CGapiSurface* source, const RECT* sourceRect,
                          DWORD flags, const GapiBltEffects* fx) {
    const GapiBltEffects defaults;
    const GapiBltEffects& e = fx ? *fx : defaults;
    const RECT dest = destRect ? *destRect : WholeOf(*this);
    if (!ValidRect(dest)) {
        return E_INVALIDARG;
    }
    if (flags & BLT_COLORFILL) {
        GapiBltEffects fill = e;
        if (!(flags & BLT_OPACITY)) {
            fill.opacity = 255;
        }
        return FillRect(&dest, e.color, FILLRECT_OPACITY, &fill);
    }
    if (!source) {
        return E_INVALIDARG;
    }
    const RECT src = sourceRect ? *sourceRect : WholeOf(*source);
    if (!ValidRect(src)) {
        return E_INVALIDARG;
    }
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    if (IsEmpty() || source->IsEmpty() || dw == 0 || dh == 0 || sw == 0 || sh == 0) {
        return S_OK;
    }

    const DWORD opacity = (flags & BLT_OPACITY) ? ClampOpacity(e.opacity) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const bool keyed = (flags & BLT_KEYSRC) && source->hasColorKey_;
    const Px key = source->colorKey565_;
    const LONG srcW = static_cast<LONG>(source->width_), srcH = static_cast<LONG>(source->height_);

    // By value: stores through the target cannot make the compiler reload these.
    auto put = [keyed, key, opacity](Px& d, Px s) {
        if (keyed && s == key) {
            return;
        }
        d = opacity == 255 ? s : pixelops::Blend(s, d, opacity);
    };

    if (!(flags & BLT_ROTATE) || e.rotation % 36000 == 0) {
        if (dw == sw && dh == sh) {
            DWORD fastFlags = (keyed ? BLTFAST_KEYSRC : 0) | (opacity != 255 ? BLTFAST_OPACITY : 0);
            return BltFast(dest.left, dest.top, source, &src, fastFlags, fx);
        }
        // Stretch, nearest neighbour: target pixel i samples source pixel (2i + 1) * sw / (2 dw).
        const LONG x0 = std::max<LONG>(dest.left, 0),
                   x1 = std::min<LONG>(dest.right, static_cast<LONG>(width_));
        const LONG y0 = std::max<LONG>(dest.top, 0),
                   y1 = std::min<LONG>(dest.bottom, static_cast<LONG>(height_));
        if (x0 >= x1 || y0 >= y1) {
            return S_OK;
        }
        std::vector<LONG> columns(static_cast<std::size_t>(x1 - x0));
        for (LONG X = x0; X < x1; ++X) {
            columns[static_cast<std::size_t>(X - x0)] =
                src.left + static_cast<LONG>((2LL * (X - dest.left) + 1) * sw / (2LL * dw));
        }
        Snapshot snap;
        const CGapiSurface* from = source;
        CGapiSurface copy;
        if (source->memory_ && source->memory_ == memory_) {
            copy.CreateSurface(*source);
            from = &copy;
        }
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
                put(*PixelAt(X, Y), *from->PixelAt(sx, sy));
            }
        }
        return S_OK;
    }

    // Rotation: every target pixel near the turned rectangle is mapped back into the unturned destination
    // rectangle and from there into the source. Fixed point: 16 fraction bits for the angle, 32 for
    // positions.
    const DWORD angle = e.rotation % 36000;
    std::int64_t cosF, sinF;
    switch (angle) {
        case 9000:
            cosF = 0, sinF = 65536;
            break;
        case 18000:
            cosF = -65536, sinF = 0;
            break;
        case 27000:
            cosF = 0, sinF = -65536;
            break;
        default: {
            const double radians = static_cast<double>(angle) * (3.14159265358979323846 / 18000.0);
            cosF = std::llround(std::cos(radians) * 65536.0);
            sinF = std::llround(std::sin(radians) * 65536.0);
        }
    }
    // Twice the centre, so that half pixels stay exact.
    const std::int64_t cx2 = static_cast<std::int64_t>(dest.left) + dest.right;
    const std::int64_t cy2 = static_cast<std::int64_t>(dest.top) + dest.bottom;
    const double c = std::abs(static_cast<double>(cosF) / 65536.0),
                 s = std::abs(static_cast<double>(sinF) / 65536.0);
    const double ex = (dw * c + dh * s) / 2.0, ey = (dw * s + dh * c) / 2.0;
    const LONG bx0 = std::max<LONG>(0, static_cast<LONG>(std::floor(cx2 / 2.0 - ex)) - 1);
    const LONG by0 = std::max<LONG>(0, static_cast<LONG>(std::floor(cy2 / 2.0 - ey)) - 1);
    const LONG bx1 =
        std::min<LONG>(static_cast<LONG>(width_), static_cast<LONG>(std::ceil(cx2 / 2.0 + ex)) + 1);
    const LONG by1 =
        std::min<LONG>(static_cast<LONG>(height_), static_cast<LONG>(std::ceil(cy2 / 2.0 + ey)) + 1);
    if (bx0 >= bx1 || by0 >= by1) {
        return S_OK;
    }

    CGapiSurface copy;
    const CGapiSurface* from = source;
    if (source->memory_ && source->memory_ == memory_) {
        copy.CreateSurface(*source);
        from = &copy;
    }
    const std::int64_t wLimit = static_cast<std::int64_t>(dw) << 32, hLimit = static_cast<std::int64_t>(dh)
                                                                              << 32;
    const bool sameSize = dw == sw && dh == sh;
    // The steps k along a row for which v0 + k * step stays in [0, limit): solved once per row, so that the
    // inner loop tests nothing.
    auto inside = [](std::int64_t v0, std::int64_t step, std::int64_t limit, std::int64_t& lo,
                     std::int64_t& hi) {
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
    };
    const std::int64_t stepX = cosF << 16, stepY = -sinF << 16;
    const TurnRow turn{
        from->origin_, from->xPitch_, from->yPitch_, src.left, src.top, srcW, srcH, sw, sh, dw, dh,
        xPitch_,       key,           opacity};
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
    for (LONG Y = by0; Y < by1; ++Y) {
        // Pixel centres relative to the centre, 16 fraction bits: (2X + 1 - cx2) / 2.
        const std::int64_t py = (2LL * Y + 1 - cy2) << 15;
        const std::int64_t px = (2LL * bx0 + 1 - cx2) << 15;
        // Local position in the unturned rectangle, 32 fraction bits.
        const std::int64_t lx0 = px * cosF + py * sinF + (wLimit >> 1);
        const std::int64_t ly0 = -px * sinF + py * cosF + (hLimit >> 1);
        std::int64_t lo = 0, hi = bx1 - 1 - bx0;
        if (sameSize) {
            // Local and source positions differ by the rectangle's corner: the run is also cut to the source.
            inside(lx0 - (xFrom << 32), stepX, (xTo - xFrom) << 32, lo, hi);
            inside(ly0 - (yFrom << 32), stepY, (yTo - yFrom) << 32, lo, hi);
        } else {
            inside(lx0, stepX, wLimit, lo, hi);
            inside(ly0, stepY, hLimit, lo, hi);
        }
        if (lo > hi) {
            continue;
        }
        BYTE* d = reinterpret_cast<BYTE*>(PixelAt(bx0 + static_cast<LONG>(lo), Y));
        turnRow(turn, d, lx0 + lo * stepX, ly0 + lo * stepY, stepX, stepY, hi - lo + 1);
    }
    return S_OK;
}

HRESULT CGapiSurface::AlphaBltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect,
                                   const CGapiSurface* alphaSource, const RECT* alphaRect, DWORD /*flags*/,
                                   const GapiBltEffects* /*fx*/) {
    if (!source || !alphaSource) {
        return E_INVALIDARG;
    }
    const RECT src = sourceRect ? *sourceRect : WholeOf(*source);
    if (!ValidRect(src)) {
        return E_INVALIDARG;
    }
    const RECT alpha = alphaRect ? *alphaRect : RECT{0, 0, src.right - src.left, src.bottom - src.top};
    if (!ValidRect(alpha)) {
        return E_INVALIDARG;
    }
    if (IsEmpty() || source->IsEmpty() || alphaSource->IsEmpty()) {
        return S_OK;
    }

    LONG offX = 0, offY = 0;
    LONG w = std::min(src.right - src.left, alpha.right - alpha.left);
    LONG h = std::min(src.bottom - src.top, alpha.bottom - alpha.top);
    Confine(offX, offY, w, h, src.left, src.top, static_cast<LONG>(source->width_),
            static_cast<LONG>(source->height_));
    Confine(offX, offY, w, h, alpha.left, alpha.top, static_cast<LONG>(alphaSource->width_),
            static_cast<LONG>(alphaSource->height_));
    Confine(offX, offY, w, h, x, y, static_cast<LONG>(width_), static_cast<LONG>(height_));
    w -= offX;
    h -= offY;
    if (w <= 0 || h <= 0) {
        return S_OK;
    }

    Snapshot snap, alphaSnap;
    const BYTE* sOrigin = reinterpret_cast<const BYTE*>(source->PixelAt(src.left + offX, src.top + offY));
    LONG sxp = source->xPitch_, syp = source->yPitch_;
    if (source->memory_ && source->memory_ == memory_) {
        snap = TakeSnapshot(*source, src.left + offX, src.top + offY, w, h);
        sOrigin = reinterpret_cast<const BYTE*>(snap.pixels.data()), sxp = 2, syp = w * 2;
    }
    const BYTE* aOrigin =
        reinterpret_cast<const BYTE*>(alphaSource->PixelAt(alpha.left + offX, alpha.top + offY));
    LONG axp = alphaSource->xPitch_, ayp = alphaSource->yPitch_;
    if (alphaSource->memory_ && alphaSource->memory_ == memory_) {
        alphaSnap = TakeSnapshot(*alphaSource, alpha.left + offX, alpha.top + offY, w, h);
        aOrigin = reinterpret_cast<const BYTE*>(alphaSnap.pixels.data()), axp = 2, ayp = w * 2;
    }
    BYTE* dOrigin = reinterpret_cast<BYTE*>(PixelAt(x + offX, y + offY));
    ForRuns(dOrigin, xPitch_, yPitch_, sOrigin, sxp, syp, aOrigin, axp, ayp, w, h,
            [](Px* d, const Px* s, const Px* a, std::size_t n) { pixelspans::Alpha(d, s, a, n); });
    return S_OK;
}

HRESULT CGapiSurface::FillRect(const RECT* rect, COLORREF color, DWORD flags, const GapiBltEffects* fx) {
    const RECT r = rect ? *rect : WholeOf(*this);
    if (!ValidRect(r)) {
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
    const DWORD opacity = (flags & FILLRECT_OPACITY) ? ClampOpacity(fx ? fx->opacity : 255) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const Px c = GapiRgbTo565(color);
    BYTE* origin = reinterpret_cast<BYTE*>(PixelAt(x0, y0));
    if (opacity == 255) {
        ForPixelRuns(origin, xPitch_, yPitch_, x1 - x0, y1 - y0,
                     [c](Px* d, std::size_t n) { pixelspans::Fill(d, n, c); });
    } else {
        ForPixelRuns(origin, xPitch_, yPitch_, x1 - x0, y1 - y0,
                     [c, opacity](Px* d, std::size_t n) { pixelspans::FillBlended(d, n, c, opacity); });
    }
    return S_OK;
}

namespace {

// The lines of a text and the x each one starts at, for the given alignment and advance function.
template <class AdvanceOf, class DrawLine>
void LayOut(const wchar_t* text, LONG x, DWORD flags, AdvanceOf advanceOf, DrawLine drawLine) {
    const wchar_t* line = text;
    int lineIndex = 0;
    for (;;) {
        const wchar_t* end = line;
        LONG width = 0;
        while (*end && *end != L'\n') {
            width += advanceOf(*end++);
        }
        LONG start = x;
        switch (flags & TEXT_ALIGN_MASK) {
            case TEXT_ALIGN_CENTER:
                start = x - width / 2;
                break;
            case TEXT_ALIGN_RIGHT:
                start = x - width;
                break;
            default:
                break;
        }
        drawLine(line, end, start, lineIndex);
        if (!*end) {
            break;
        }
        line = end + 1;
        ++lineIndex;
    }
}

}  // namespace

HRESULT CGapiSurface::DrawTextW(LONG x, LONG y, const wchar_t* text, COLORREF color, DWORD flags,
                                const GapiFontEffects* fx) {
    if (!text) {
        return E_INVALIDARG;
    }
    if (IsEmpty()) {
        return S_OK;
    }
    const LONG extra = fx ? fx->spacing : 0;
    const Px c = GapiRgbTo565(color);
    const Px shade = GapiRgbTo565(builtinfont::kShadowColour);
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    // One pass over a line's glyphs: their shadows (glyph width + 1 columns, 10 rows) or the glyphs.
    auto pass = [&](const wchar_t* from, const wchar_t* to, LONG penX, LONG top, bool shadows) {
        for (const wchar_t* p = from; p != to; ++p) {
            const auto& glyph = builtinfont::GlyphOf(*p);
            const int columns = glyph.width + (shadows ? 1 : 0);
            for (int row = 0; row < builtinfont::kGlyphRows + (shadows ? 1 : 0); ++row) {
                const LONG py = top + row;
                const unsigned bits = shadows ? glyph.shadow[row] : glyph.rows[row];
                if (!bits || py < 0 || py >= H) {
                    continue;
                }
                for (int col = 0; col < columns; ++col) {
                    const LONG px = penX + col;
                    if (((bits >> (columns - 1 - col)) & 1u) && px >= 0 && px < W) {
                        *PixelAt(px, py) = shadows ? shade : c;
                    }
                }
            }
            penX += builtinfont::Advance(*p) + extra;
        }
    };
    LayOut(
        text, x, flags, [extra](wchar_t ch) { return static_cast<LONG>(builtinfont::Advance(ch)) + extra; },
        [&](const wchar_t* from, const wchar_t* to, LONG penX, int lineIndex) {
            const LONG top = y + lineIndex * builtinfont::kLineHeight;
            if (top >= H || top + builtinfont::kLineHeight <= 0) {
                return;
            }
            // All shadows first, so that none falls over a neighbour's glyph when the spacing is negative.
            pass(from, to, penX, top, true);
            pass(from, to, penX, top, false);
        });
    return S_OK;
}

HRESULT CGapiSurface::DrawTextW(LONG x, LONG y, const wchar_t* text, const CGapiBitmapFont* font, DWORD flags,
                                const GapiFontEffects* fx) {
    if (!text || !font) {
        return E_INVALIDARG;
    }
    if (!font->IsCreated()) {
        return GDERR_NOTINITIALIZED;
    }
    if (IsEmpty()) {
        return S_OK;
    }
    const LONG extra = font->GetSpacing() + (fx ? fx->spacing : 0);
    const LONG lineHeight = font->GetLineHeight();
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    LayOut(
        text, x, flags, [&](wchar_t ch) { return font->CellOf(ch).width + extra; },
        [&](const wchar_t* from, const wchar_t* to, LONG penX, int lineIndex) {
            const LONG top = y + lineIndex * lineHeight;
            if (top >= H || top + lineHeight <= 0) {
                return;
            }
            const LONG row0 = std::max<LONG>(0, -top), row1 = std::min<LONG>(lineHeight, H - top);
            for (const wchar_t* p = from; p != to; ++p) {
                const auto& cell = font->CellOf(*p);
                const LONG col0 = std::max<LONG>(0, -penX), col1 = std::min<LONG>(cell.width, W - penX);
                for (LONG row = row0; row < row1; ++row) {
                    for (LONG col = col0; col < col1; ++col) {
                        const Px g = *font->PixelAt(cell.left + col, row + 1);
                        if (g != GAPI_COLORKEY_565) {
                            *PixelAt(penX + col, top + row) = g;
                        }
                    }
                }
                penX += cell.width + extra;
            }
        });
    return S_OK;
}

HRESULT CGapiSurface::DrawLine(LONG x1, LONG y1, LONG x2, LONG y2, COLORREF color, DWORD /*flags*/,
                               const GapiBltEffects* /*fx*/) {
    if (IsEmpty()) {
        return S_OK;
    }
    const Px c = GapiRgbTo565(color);
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dy = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const LONG W = static_cast<LONG>(width_), H = static_cast<LONG>(height_);
    // Step i along the longer axis puts the other coordinate at the nearest whole pixel (halves away from the
    // start), as Bresenham's line does; only the steps that can land inside the surface are visited.
    const std::int64_t steps = std::max(adx, ady);
    auto other = [](std::int64_t start, std::int64_t delta, std::int64_t major,
                    std::int64_t i) -> std::int64_t {
        if (major == 0) {
            return start;
        }
        const std::int64_t num = 2 * i * (delta < 0 ? -delta : delta) + major;
        const std::int64_t off = num / (2 * major);
        return delta < 0 ? start - off : start + off;
    };
    std::int64_t i0 = 0, i1 = steps;
    if (adx >= ady) {
        // x moves by one each step; clip the step range to the surface's columns.
        const std::int64_t sx = dx < 0 ? -1 : 1;
        const std::int64_t lo = sx > 0 ? -static_cast<std::int64_t>(x1) : x1 - (W - 1);
        const std::int64_t hi = sx > 0 ? (W - 1) - static_cast<std::int64_t>(x1) : x1;
        i0 = std::max<std::int64_t>(i0, lo);
        i1 = std::min<std::int64_t>(i1, hi);
        for (std::int64_t i = i0; i <= i1; ++i) {
            const std::int64_t px = x1 + sx * i, py = other(y1, dy, adx, i);
            if (py >= 0 && py < H) {
                *PixelAt(static_cast<LONG>(px), static_cast<LONG>(py)) = c;
            }
        }
    } else {
        const std::int64_t sy = dy < 0 ? -1 : 1;
        const std::int64_t lo = sy > 0 ? -static_cast<std::int64_t>(y1) : y1 - (H - 1);
        const std::int64_t hi = sy > 0 ? (H - 1) - static_cast<std::int64_t>(y1) : y1;
        i0 = std::max<std::int64_t>(i0, lo);
        i1 = std::min<std::int64_t>(i1, hi);
        for (std::int64_t i = i0; i <= i1; ++i) {
            const std::int64_t py = y1 + sy * i, px = other(x1, dx, ady, i);
            if (px >= 0 && px < W) {
                *PixelAt(static_cast<LONG>(px), static_cast<LONG>(py)) = c;
            }
        }
    }
    return S_OK;
}

HRESULT CGapiSurface::GetPixel(LONG x, LONG y, COLORREF* color) const {
    if (!color) {
        return E_INVALIDARG;
    }
    if (x < 0 || y < 0 || x >= static_cast<LONG>(width_) || y >= static_cast<LONG>(height_)) {
        return E_INVALIDARG;
    }
    *color = Gapi565ToRgb(*PixelAt(x, y));
    return S_OK;
}

HRESULT CGapiSurface::SetPixel(LONG x, LONG y, COLORREF color) {
    if (x < 0 || y < 0 || x >= static_cast<LONG>(width_) || y >= static_cast<LONG>(height_)) {
        return S_OK;
    }
    *PixelAt(x, y) = GapiRgbTo565(color);
    return S_OK;
}

HRESULT CGapiSurface::GetBuffer(GapiBufferDesc* desc) {
    if (!desc) {
        return E_INVALIDARG;
    }
    if (locked_) {
        return GDERR_LOCKEDSURFACES;
    }
    if (IsEmpty()) {
        return GDERR_NOTINITIALIZED;
    }
    desc->buffer = origin_;
    desc->xPitch = xPitch_;
    desc->yPitch = yPitch_;
    desc->width = width_;
    desc->height = height_;
    locked_ = true;
    return S_OK;
}

HRESULT CGapiSurface::ReleaseBuffer() {
    locked_ = false;
    return S_OK;
}
