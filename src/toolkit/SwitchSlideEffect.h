#pragma once
// Slides a tab in from the right or bottom edge under a switch, fades the switch in over it with a
// click, and on leaving fades it out, whooshes and slides the tab away (toolkit/TabSlide.h).

#include "toolkit/GuiElement.h"
#include "toolkit/SpriteFrame.h"
#include "toolkit/TabSlide.h"

class QRV_GuiSwitch;

class SwitchSlideEffect : public GuiEffect, public TabSlide {
  public:
    SwitchSlideEffect(int startAccelX, int startAccelY);

    void Draw(CGapiSurface& target, DWORD flags) override;
    void Appear() override { BeginEntrance(); }
    void Disappear() override { BeginExit(); }
    bool IsDone() override { return IsExitDone(); }

    void SetTab(const SpriteFrame& frame) { tab = frame; }

    SpriteFrame tab;

  private:
    QRV_GuiSwitch& Switch() const;
    void DrawBlended(CGapiSurface& target, const GapiBltEffects& fx) override;
    void DrawPlain(CGapiSurface& target, DWORD flags) override;
};
