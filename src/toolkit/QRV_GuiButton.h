#pragma once
// Push button: a vertical strip of frames (normal, pressed, disabled) that fires clicked when the
// stylus is lifted inside it.

#include <atomic>
#include <cstdint>

#include "core/EventSource.h"
#include "drawkit/CGapiSurface.h"
#include "toolkit/GuiElement.h"

class QRV_GuiButton : public GuiElement {
  public:
    QRV_GuiButton(int x, int y, int frameCount);

    void Unload() override;
    void Draw(CGapiSurface& target, DWORD flags) override;
    void StylusDown(int x, int y) override;
    void StylusUp(int x, int y) override;
    void SetEnabled(bool flag) override;
    virtual void LoadImage(const wchar_t* path);
    // Hooks for subclasses that animate their entrance and exit; a plain button has none.
    virtual void BeginEntrance() {}
    virtual void BeginExit() {}
    virtual bool IsExitDone() { return true; }

    void SetPosition(int x, int y);

    EventSource<> clicked;
    std::atomic<int> state{0};  // 0 normal, 1 pressed, 2 disabled: the frame shown
    CGapiSurface picture;
    std::uint32_t frameHeight = 0;
    std::uint32_t frameCount;

  private:
    void UpdateSize();
};
