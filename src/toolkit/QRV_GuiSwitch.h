#pragma once
// Two-state switch: four frames (off, off pressed, on, on pressed); a tap inside flips it and fires
// switchedOn or switchedOff.

#include <atomic>
#include <cstdint>

#include "core/EventSource.h"
#include "drawkit/CGapiSurface.h"
#include "toolkit/GuiElement.h"

class QRV_GuiSwitch : public GuiElement {
  public:
    QRV_GuiSwitch(int x, int y);

    void Unload() override;
    void Draw(CGapiSurface& target, DWORD flags) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    virtual void LoadImage(const wchar_t* path);
    // Shows the state without firing anything.
    virtual void SetOn(bool flag);

    // One blit of the frame shown; also used by the effects that draw the switch.
    void DrawFrame(CGapiSurface& target, DWORD flags, const GapiBltEffects* fx);

    EventSource<> switchedOn;
    EventSource<> switchedOff;
    std::atomic<bool> on{false};
    CGapiSurface picture;
    std::atomic<int> frame{0};
    std::uint32_t frameHeight = 0;
};
