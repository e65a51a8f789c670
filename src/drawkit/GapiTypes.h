#pragma once
// Values shared by the drawing kit's classes: blit and text flags, the effects records, the key list,
// the direct-access buffer description, and the 5-6-5 pixel conversions.

#include <cstdint>

#include "platform/LogicalScreen.h"
#include "platform/Types.h"

// BltFast flags: 0 copies; BLTFAST_KEYSRC skips the source's colour-key pixels; BLTFAST_OPACITY blends at the
// effects opacity; BLTFAST_COLORFILL (with BLTFAST_OPACITY, flag word 6) fills the destination rectangle with
// the effects colour at the effects opacity.
constexpr DWORD BLTFAST_KEYSRC = 0x0001;
constexpr DWORD BLTFAST_COLORFILL = 0x0002;
constexpr DWORD BLTFAST_OPACITY = 0x0004;

// Blt flags: 0 copies and stretches; BLT_KEYSRC skips colour-key pixels; BLT_COLORFILL fills the destination
// with the effects colour (no source); BLT_OPACITY blends at the effects opacity; BLT_ROTATE (with
// BLT_KEYSRC, flag word 65) turns the picture clockwise by the effects angle about the centre of the
// destination rectangle.
constexpr DWORD BLT_KEYSRC = 0x0001;
constexpr DWORD BLT_COLORFILL = 0x0002;
constexpr DWORD BLT_OPACITY = 0x0004;
constexpr DWORD BLT_ROTATE = 0x0040;

// FillRect flags.
constexpr DWORD FILLRECT_OPACITY = 0x0001;

// DrawTextW flags: the two low bits are the alignment about x; other bits are ignored.
constexpr DWORD TEXT_ALIGN_MASK = 0x0003;
constexpr DWORD TEXT_ALIGN_LEFT = 0x0001;  // 0 is left too
constexpr DWORD TEXT_ALIGN_CENTER = 0x0002;
constexpr DWORD TEXT_ALIGN_RIGHT = 0x0003;

// CreateSurface(flags, w, h) flags: both kinds live in system memory here.
constexpr DWORD SURFACE_SYSTEMMEMORY = 0x0000;
constexpr DWORD SURFACE_VIDEOMEMORY = 0x0001;

// CreateFont flags.
constexpr DWORD FONT_FROMIMAGE = 0x0001;

// Display modes: 1 is the upright landscape buffer; 2 and 3 are the left- and right-hand landscape holds of a
// portrait 240 x 320 handheld screen, whose back buffer keeps the portrait memory order.
constexpr DWORD DISPLAY_MODE_LANDSCAPE = 1;
constexpr DWORD DISPLAY_MODE_LEFT_HAND = 2;
constexpr DWORD DISPLAY_MODE_RIGHT_HAND = 3;

// Effects of BltFast, Blt, AlphaBltFast and FillRect: word 0 colour, word 1 opacity 0-255, word 2 angle in
// hundredths of a degree (taken modulo 36000).
struct GapiBltEffects {
    COLORREF color = 0;
    DWORD opacity = 255;
    DWORD rotation = 0;
};

// Effects of CreateFont and DrawTextW: word 0 is the extra space between characters (may be negative).
struct GapiFontEffects {
    LONG spacing = 0;
};

// The key list: virtual-key codes of the direction pad and the four buttons, in this order.
struct GapiKeyList {
    int vkUp = 0;
    int vkDown = 0;
    int vkLeft = 0;
    int vkRight = 0;
    int vkA = 0;
    int vkB = 0;
    int vkC = 0;
    int vkStart = 0;
};

// Direct access to a surface's pixels (GetBuffer). buffer addresses logical pixel (0, 0); xPitch is the byte
// step to the right-hand neighbour and yPitch the byte step to the pixel below. Either may be negative (the
// back buffer in display modes 2 and 3); the lowest address is buffer + (width-1)*xPitch when xPitch < 0,
// plus (height-1)*yPitch when yPitch < 0.
struct GapiBufferDesc {
    BYTE* buffer = nullptr;
    LONG xPitch = 0;
    LONG yPitch = 0;
    DWORD width = 0;
    DWORD height = 0;
};

// 5-6-5 pixel from a colour reference: each channel keeps its upper bits.
constexpr std::uint16_t GapiRgbTo565(COLORREF c) {
    return static_cast<std::uint16_t>(((c & 0xF8u) << 8) | ((c & 0xFC00u) >> 5) | ((c & 0xF80000u) >> 19));
}

// Colour reference from a 5-6-5 pixel: red and blue times 8, green times 4 (magenta 0xF81F reads 0xF800F8).
constexpr COLORREF Gapi565ToRgb(std::uint16_t p) {
    return static_cast<COLORREF>(((p >> 11) & 0x1Fu) << 3) | (static_cast<COLORREF>((p >> 5) & 0x3Fu) << 10) |
           (static_cast<COLORREF>(p & 0x1Fu) << 19);
}

constexpr COLORREF GAPI_COLORKEY = 0xFF00FF;
constexpr std::uint16_t GAPI_COLORKEY_565 = 0xF81F;
// The colour key as GetPixel reads it back from a 5-6-5 pixel.
constexpr COLORREF GAPI_COLORKEY_READ = 0xF800F8;
