#pragma once
// Slides a tab in from the right or bottom edge under a switch, fades the switch in over it with a
// click, and on leaving fades it out, whooshes and slides the tab away.

#include <atomic>

#include "toolkit/GuiElement.h"
#include "toolkit/SpriteFrame.h"

class SwitchSlideEffect : public GuiEffect {
  public:
    SwitchSlideEffect(int startAccelX, int startAccelY);

    void Draw(CGapiSurface& target, DWORD flags) override;
    void Appear() override;
    void Disappear() override;
    bool IsDone() override;

    void DisappearAfter(int frames);
    void SetEnterDelay(int frames) { enterDelay = frames; }
    void SetTab(const SpriteFrame& frame) { tab = frame; }

    // 0 idle, 1 waiting, 2 sliding in, 3 fading in, 4 shown, 5 leaving, 6 fading out, 7 sliding out.
    std::atomic<int> state{0};
    SpriteFrame tab;
    int enterDelay = 0;
    int exitDelay = 0;
    int counter = 0;
    int startAccelX;
    int startAccelY;
    int accelX = 0;
    int accelY = 0;
    int speedX = 0;
    int speedY = 0;
    int tabX = 0;
    int tabY = 0;

  private:
    void PrepareSlideIn();
    void Blend(CGapiSurface& target);
};
