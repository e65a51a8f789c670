#include "drawkit/GapiDisplayProperties.h"

GapiDisplayProperties GXGetDisplayProperties() {
    GapiDisplayProperties p;
    p.width = GAPI_SCREEN_HEIGHT;  // the handheld screen is portrait: 240 wide, 320 high
    p.height = GAPI_SCREEN_WIDTH;
    p.xPitch = 2;
    p.yPitch = GAPI_SCREEN_HEIGHT * 2;
    p.bitsPerPixel = 16;
    p.format = GAPI_FORMAT_565;
    return p;
}
