#pragma once
// Fades a slider in after a delay, and out again after it has been shown for a while: the entrance and exit
// of a menu tab (toolkit/TabSlide.h) without the tab.

#include <atomic>

#include "toolkit/GuiElement.h"
#include "toolkit/TabSlide.h"

class QRV_GuiSlider;

class SliderFadeEffect : public GuiEffect {
  public:
    void Draw(CGapiSurface& target, DWORD flags) override;
    void Appear() override;
    void Disappear() override;
    bool IsDone() override;

    void DisappearAfter(int frames);
    void SetDelay(int frames) { delay = frames; }

    // Never sliding in or out; done once faded out.
    std::atomic<TabPhase> state{TabPhase::Hidden};
    int delay = 0;
    int showTime = 0;
    int value = 0;  // frames waited while waiting to enter or leave, the opacity while fading

  private:
    void Step(TabPhase now);
};
