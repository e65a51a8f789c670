#pragma once
// A picture of 16-bit 5-6-5 pixels in memory with every drawing operation of the kit. A surface owns its
// pixels, except the display's back buffer, which is a view onto the display's memory
// (CGapiDisplay::GetBackBuffer). Every operation clips to the target surface; nothing draws outside it.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawkit/GapiTypes.h"
#include "platform/ImageCodec.h"

class BlitSource;
class CGapiBitmapFont;
class CGapiDisplay;

class CGapiSurface {
  public:
    CGapiSurface();
    ~CGapiSurface();
    CGapiSurface(const CGapiSurface&) = delete;
    CGapiSurface& operator=(const CGapiSurface&) = delete;
    CGapiSurface(CGapiSurface&&) noexcept;
    CGapiSurface& operator=(CGapiSurface&&) noexcept;

    // Loads a BMP, PNG or JPEG file (device path, "/" or "\" separators, relative to the program's folder,
    // case-insensitive). 0xC8660060 when the file is missing, 0xC8660070 when it is no picture, 0x8007000E
    // when there is no memory, 0xC86600C0 while the buffer is held. On failure the surface is left empty.
    HRESULT CreateSurface(const wchar_t* path);
    // Only the top-left part of a picture file (a smaller picture whole): the rest is neither kept nor, where
    // the decoder can skip it, decoded.
    HRESULT CreateSurface(const wchar_t* path, const platform::DecodePart& part);
    // An empty surface of width x height pixels, black (flags 0 or 1); 0 x 0 releases the pixels.
    HRESULT CreateSurface(DWORD flags, DWORD width, DWORD height);
    // Replaces the pixels by a copy of another surface (same size, colour key included).
    HRESULT CreateSurface(const CGapiSurface& source);

    HRESULT SetColorKey(COLORREF color);
    HRESULT ClearColorKey();
    bool HasColorKey() const { return hasColorKey_; }
    COLORREF GetColorKey() const { return colorKey_; }
    DWORD GetWidth() const { return width_; }
    DWORD GetHeight() const { return height_; }

    // Copies sourceRect (or the whole source) of source to (x, y); flags BLTFAST_*. Flag word 6 fills the
    // rectangle of sourceRect's size at (x, y) with fx->color at fx->opacity without reading the source.
    HRESULT BltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect, DWORD flags,
                    const GapiBltEffects* fx);
    // Copies sourceRect (or the whole source) into destRect (or the whole target), stretched
    // nearest-neighbour; flags BLT_*. With BLT_ROTATE the picture is turned clockwise by fx->rotation / 100
    // degrees about the centre of destRect and clipped to the target, not to destRect. BLT_COLORFILL needs no
    // source.
    HRESULT Blt(const RECT* destRect, const CGapiSurface* source, const RECT* sourceRect, DWORD flags,
                const GapiBltEffects* fx);
    // Blends sourceRect of source through alphaRect of alphaSource (same size) at (x, y). The alpha of a
    // pixel is its mask pixel's green channel widened to 0-255 (white opaque, black transparent); dst = (src
    // * a + dst * (255 - a)) / 255 per channel.
    HRESULT AlphaBltFast(LONG x, LONG y, const CGapiSurface* source, const RECT* sourceRect,
                         const CGapiSurface* alphaSource, const RECT* alphaRect, DWORD flags,
                         const GapiBltEffects* fx);
    // Fills rect (or the whole surface); FILLRECT_OPACITY blends at fx->opacity.
    HRESULT FillRect(const RECT* rect, COLORREF color, DWORD flags, const GapiBltEffects* fx);

    // Text with the built-in font in one colour, or with a bitmap font in its own colours. (x, y) is the top
    // of the line; the alignment bits of flags place it left of, centred on or right of x. Characters outside
    // 32-126 draw as '?'; '\n' starts a new line. fx (optional) adds extra spacing between characters.
    HRESULT DrawTextW(LONG x, LONG y, const wchar_t* text, COLORREF color, DWORD flags,
                      const GapiFontEffects* fx = nullptr);
    HRESULT DrawTextW(LONG x, LONG y, const wchar_t* text, const CGapiBitmapFont* font, DWORD flags,
                      const GapiFontEffects* fx = nullptr);

    // A one-pixel line including both end points.
    HRESULT DrawLine(LONG x1, LONG y1, LONG x2, LONG y2, COLORREF color, DWORD flags,
                     const GapiBltEffects* fx);
    // The colour of a pixel as Gapi565ToRgb gives it; E_INVALIDARG outside the surface.
    HRESULT GetPixel(LONG x, LONG y, COLORREF* color) const;
    // Sets one pixel; outside the surface nothing happens.
    HRESULT SetPixel(LONG x, LONG y, COLORREF color);

    // Direct access to the pixels until ReleaseBuffer; 0xC86600C0 when already held, 0xC8660140 when empty.
    HRESULT GetBuffer(GapiBufferDesc* desc);
    HRESULT ReleaseBuffer();
    bool IsLocked() const { return locked_; }

    // The pixel at logical (x, y), unchecked. For the kit's own loops and tests.
    std::uint16_t* PixelAt(LONG x, LONG y) const {
        return reinterpret_cast<std::uint16_t*>(origin_ + x * xPitch_ + y * yPitch_);
    }
    LONG XPitch() const { return xPitch_; }
    LONG YPitch() const { return yPitch_; }
    bool IsEmpty() const { return width_ == 0 || height_ == 0; }
    // Changes with every CreateSurface, so that data derived from the pixels (a font's cells) can tell.
    std::uint32_t Generation() const { return generation_; }
    // Both are views of the same pixels: a surface and itself, or the display's back buffer fetched twice.
    bool SharesMemoryWith(const CGapiSurface& other) const { return memory_ && memory_ == other.memory_; }

  private:
    friend class CGapiDisplay;
    friend class CGapiBitmapFont;

    // New memory of width x height pixels, cleared to black or left as it comes (for a decoder to fill).
    HRESULT Allocate(DWORD width, DWORD height, bool cleared);
    // Makes this surface a view onto memory it does not own (the display's back buffer).
    void AttachView(std::shared_ptr<std::uint16_t[]> memory, BYTE* origin, LONG xPitch, LONG yPitch,
                    DWORD width, DWORD height);
    void Reset();

    // The kinds of blit behind BltFast and Blt, each in a file of its own. They are given rectangles already
    // checked, surfaces that are not empty and an opacity from 1 to 255.
    HRESULT FillWithEffects(const RECT& dest, const GapiBltEffects& fx, bool withOpacity);
    void BlendRuns(BYTE* dOrigin, const BlitSource& from, LONG w, LONG h, bool keyed, std::uint16_t key,
                   DWORD opacity);
    HRESULT StretchBlt(const RECT& dest, const CGapiSurface& source, const RECT& src, bool keyed,
                       DWORD opacity);
    HRESULT RotateBlt(const RECT& dest, const CGapiSurface& source, const RECT& src, bool keyed,
                      DWORD opacity, DWORD angle);

    std::shared_ptr<std::uint16_t[]> memory_;  // shared with the display for the back buffer
    BYTE* origin_ = nullptr;                   // logical pixel (0, 0)
    LONG xPitch_ = 0;
    LONG yPitch_ = 0;
    DWORD width_ = 0;
    DWORD height_ = 0;
    bool hasColorKey_ = false;
    COLORREF colorKey_ = 0;
    std::uint16_t colorKey565_ = 0;
    bool locked_ = false;
    std::uint32_t generation_ = 0;
};
