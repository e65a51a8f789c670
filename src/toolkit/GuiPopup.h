#pragma once
// A picture centred on the screen with children drawn over it.

#include "drawkit/CGapiSurface.h"
#include "toolkit/AnimatedGroup.h"

class GuiPopup : public AnimatedGroup {
  public:
    void Draw(CGapiSurface& target, DWORD flags) override;

    // Loads the picture (dithering allowed) and centres it on the 320 x 240 screen.
    void LoadPicture(const wchar_t* path);
    void SetPosition(int newX, int newY) {
        x = newX;
        y = newY;
    }

    CGapiSurface picture;
    int x = 0;
    int y = 0;
};
