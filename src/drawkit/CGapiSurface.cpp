// The surface itself: its pixels, colour key and direct access, and Blt, which checks its rectangles and
// hands each kind of blit to its own file: CGapiSurfaceCopy.cpp (BltFast: copies and colour keys),
// CGapiSurfaceStretch.cpp, CGapiSurfaceRotate.cpp, CGapiSurfaceAlpha.cpp (opacity and alpha masks),
// CGapiSurfaceFill.cpp, CGapiSurfaceText.cpp and CGapiSurfaceLine.cpp.
#include "drawkit/CGapiSurface.h"

#include <new>

#include "drawkit/BlitClip.h"
#include "drawkit/PictureRows.h"
#include "platform/ImageCodec.h"
#include "platform/Paths.h"

namespace {

// Surfaces larger than this are refused as invalid parameters rather than tried.
constexpr DWORD kMaxSide = 16384;

}  // namespace

CGapiSurface::CGapiSurface() = default;
CGapiSurface::~CGapiSurface() = default;

CGapiSurface::CGapiSurface(CGapiSurface&& other) noexcept {
    *this = std::move(other);
}

// The pixels change owner but not address, so the copied origin_ stays valid. A lock moves along
// with them. Both generations advance, so that data derived from either old picture, such as a
// font's cells, is seen to be stale.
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

// Drops this surface's share of the pixels; the block lives on while another view holds it. The
// generation goes up instead of back to zero, or a new picture could pass for the old one. The
// lock is cleared as well, so Allocate and the file loader test locked_ before they call this.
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
    // Must come before the assignments, which it would wipe out. The origin set below is logical
    // pixel (0, 0), not necessarily the block's first byte: the display's mode 2 passes an xPitch
    // of -480 and starts in the last portrait row.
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

// Without cleared the pixels are indeterminate until the caller writes them. A lock or a refused
// size leaves the old picture in place; a zero side succeeds and leaves the surface empty.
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
        // Taken before the move below, which leaves the local pointer null.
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
    // From here on the old picture is gone, even if the file cannot be decoded.
    Reset();
    // The picture is decoded straight into the surface's pixels once its size is known.
    HRESULT created = S_OK;
    // The decoder calls this with the picture's size. The reason for a failure is kept in created,
    // because the empty target returned cannot carry it.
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
        // A failure to allocate outranks the decoder's result. A picture 20000 pixels wide makes
        // Allocate return E_INVALIDARG, but the fault lies in the file and not in the caller's
        // arguments, so it is reported as an invalid bitmap; E_OUTOFMEMORY passes through
        // unchanged.
        if (FAILED(created)) {
            return created == E_INVALIDARG ? GDERR_INVALIDBITMAP : created;
        }
    }
    return PictureResult(decoded);
}

// Copies by logical position, so a source with turned or negative pitches, such as a back buffer
// view, ends up here as plain rows with an xPitch of 2. The pixels are not shared: later drawing
// on one surface does not show in the other.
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

// The 24-bit colour is kept beside its 565 form so that a surface copy can pass it on. Colours
// that fall on the same 565 value make the same key for the pixels.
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

HRESULT CGapiSurface::Blt(const RECT* destRect, const CGapiSurface* source, const RECT* sourceRect,
                          DWORD flags, const GapiBltEffects* fx) {
    const GapiBltEffects defaults;
    const GapiBltEffects& e = fx ? *fx : defaults;
    const RECT dest = destRect ? *destRect : blitclip::WholeOf(*this);
    if (!blitclip::ValidRect(dest)) {
        return E_INVALIDARG;
    }
    // A fill reads no source, so it branches off before the source is checked.
    if (flags & BLT_COLORFILL) {
        return FillWithEffects(dest, e, (flags & BLT_OPACITY) != 0);
    }
    if (!source) {
        return E_INVALIDARG;
    }
    const RECT src = sourceRect ? *sourceRect : blitclip::WholeOf(*source);
    if (!blitclip::ValidRect(src)) {
        return E_INVALIDARG;
    }
    // ValidRect has limited the sides to 0..65536, so these differences cannot overflow, however
    // far off the picture the rectangles lie.
    const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const LONG sw = src.right - src.left, sh = src.bottom - src.top;
    if (IsEmpty() || source->IsEmpty() || dw == 0 || dh == 0 || sw == 0 || sh == 0) {
        return S_OK;
    }
    // Without BLT_OPACITY the value in the effects is ignored. With it, 300 counts as 255, and 0
    // draws nothing.
    const DWORD opacity = (flags & BLT_OPACITY) ? blitclip::ClampOpacity(e.opacity) : 255;
    if (opacity == 0) {
        return S_OK;
    }
    const bool keyed = (flags & BLT_KEYSRC) && source->hasColorKey_;
    // A full turn is 36000 units: 45000 becomes 9000, while 36000 becomes 0 and takes the
    // unrotated paths below.
    const DWORD angle = (flags & BLT_ROTATE) ? e.rotation % 36000 : 0;
    if (angle != 0) {
        return RotateBlt(dest, *source, src, keyed, opacity, angle);
    }
    if (dw == sw && dh == sh) {
        // Flags are rebuilt from what was found above: a source without a key, or an opacity of
        // 255, gets the plain copy.
        const DWORD fastFlags = (keyed ? BLTFAST_KEYSRC : 0) | (opacity != 255 ? BLTFAST_OPACITY : 0);
        return BltFast(dest.left, dest.top, source, &src, fastFlags, fx);
    }
    return StretchBlt(dest, *source, src, keyed, opacity);
}

HRESULT CGapiSurface::GetPixel(LONG x, LONG y, COLORREF* color) const {
    if (!color) {
        return E_INVALIDARG;
    }
    // An empty surface has sides of 0, so this refuses all positions before PixelAt is reached.
    if (x < 0 || y < 0 || x >= static_cast<LONG>(width_) || y >= static_cast<LONG>(height_)) {
        return E_INVALIDARG;
    }
    *color = Gapi565ToRgb(*PixelAt(x, y));
    return S_OK;
}

HRESULT CGapiSurface::SetPixel(LONG x, LONG y, COLORREF color) {
    // Unlike in GetPixel, a position outside the picture is no error: the write is dropped, so a
    // caller may draw across the edge.
    if (x < 0 || y < 0 || x >= static_cast<LONG>(width_) || y >= static_cast<LONG>(height_)) {
        return S_OK;
    }
    *PixelAt(x, y) = GapiRgbTo565(color);
    return S_OK;
}

// Lends out the pixels themselves and locks the surface until ReleaseBuffer. Meanwhile Allocate
// and the file loader refuse to run, as they would replace the memory the caller points into.
// Callers must step by both pitches, since xPitch is not 2 on a view of a turned buffer.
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

// Succeeds without a lock too. Locks are not counted, so one call is enough, and the lent pointer
// may dangle once the surface is created anew.
HRESULT CGapiSurface::ReleaseBuffer() {
    locked_ = false;
    return S_OK;
}
