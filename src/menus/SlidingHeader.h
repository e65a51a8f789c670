#pragma once
// A page's title strip: slides in from the left edge and comes to rest at the left of the screen, and on
// leaving slides out to the left, faster every frame. Its leave never holds up a page.

#include "toolkit/GuiElement.h"
#include "toolkit/Sprite.h"

class SlidingHeader : public GuiElement {
  public:
    explicit SlidingHeader(int y);

    void Draw(CGapiSurface& target, DWORD flags) override;
    virtual void BeginSlideIn();
    virtual void BeginSlideOut();

    // One picture with its alpha mask.
    void LoadHeader(const wchar_t* path);
    void UnloadHeader();

    Sprite image;
    int y;
    int x = 0;
    int speed = 0;
    int acceleration = 0;
    int phase = 0;  // 0 idle, 1 sliding in, 2 resting, 3 sliding out
};
