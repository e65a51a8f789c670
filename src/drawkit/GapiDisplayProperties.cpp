#include "drawkit/GapiDisplayProperties.h"

GapiDisplayProperties GXGetDisplayProperties() {
    GapiDisplayProperties p;
    p.width = platform::kScreenHeight;  // the handheld screen is portrait: 240 wide, 320 high
    p.height = platform::kScreenWidth;
    p.xPitch = 2;
    p.yPitch = platform::kScreenHeight * 2;
    p.bitsPerPixel = 16;
    p.format = GAPI_FORMAT_565;
    return p;
}
