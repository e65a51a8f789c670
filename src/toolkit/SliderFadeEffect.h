#pragma once
// Fades a slider in after a delay, and out again after it has been shown for a while.

#include <atomic>

#include "toolkit/GuiElement.h"

class QRV_GuiSlider;

class SliderFadeEffect : public GuiEffect {
  public:
    void Draw(CGapiSurface& target, DWORD flags) override;
    void Appear() override;
    void Disappear() override;
    bool IsDone() override;

    void DisappearAfter(int frames);
    void SetDelay(int frames) { delay = frames; }

    // 0 idle, 1 waiting, 2 fading in, 3 shown, 4 shown and leaving, 5 fading out.
    std::atomic<int> state{0};
    int delay = 0;
    int showTime = 0;
    int value = 0;  // frame counter while waiting or shown, opacity while fading

  private:
    void Blend(CGapiSurface& target);
};
