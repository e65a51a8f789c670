#pragma once
// The physical display's properties, for code that writes frames straight into the back buffer memory:
// the portrait 240 x 320 handheld screen, 16 bits per pixel, xPitch 2 and yPitch 480 bytes.

#include "drawkit/GapiTypes.h"

struct GapiDisplayProperties {
    DWORD width = 0;   // physical pixels per row
    DWORD height = 0;  // physical rows
    LONG xPitch = 0;   // bytes between horizontal neighbours
    LONG yPitch = 0;   // bytes between vertical neighbours
    LONG bitsPerPixel = 0;
    DWORD format = 0;  // GAPI_FORMAT_565
};

constexpr DWORD GAPI_FORMAT_565 = 0x0080;

GapiDisplayProperties GXGetDisplayProperties();
