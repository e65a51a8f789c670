#pragma once
// A menu choice dressed as a tab: after its enter delay the tab slides in from the right or bottom edge,
// clicks into place and fades the button's label in; on leaving the label fades out after the exit delay,
// the tab whooshes and slides away (toolkit/TabSlide.h). It takes clicks like any button whenever its page is
// enabled.

#include "toolkit/QRV_GuiButton.h"
#include "toolkit/SpriteFrame.h"
#include "toolkit/TabSlide.h"

class MenuTabButton : public QRV_GuiButton, public TabSlide {
  public:
    // accelX, accelY: pixels per frame per frame on each axis, 0 for no motion on that axis.
    MenuTabButton(int x, int y, int frames, int accelX, int accelY);

    void Draw(CGapiSurface& target, DWORD flags) override;
    void BeginEntrance() override { TabSlide::BeginEntrance(); }
    void BeginExit() override { TabSlide::BeginExit(); }
    bool IsExitDone() override { return TabSlide::IsExitDone(); }

    // Loads the button image and keeps a copy of the piece of tab strip drawn while sliding.
    void LoadWithTab(const wchar_t* path, const SpriteFrame& tabFrame);
    // Draws nothing until the next entrance.
    void Hide() { phase = TabPhase::Hidden; }

    SpriteFrame tabPicture;

  private:
    void DrawBlended(CGapiSurface& target, const GapiBltEffects& fx) override;
    void DrawPlain(CGapiSurface& target, DWORD flags) override;
};
