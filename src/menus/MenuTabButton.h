#pragma once
// A menu choice dressed as a tab: after its enter delay the tab slides in from the right or bottom edge,
// clicks into place and fades the button's label in; on leaving the label fades out after the exit delay,
// the tab whooshes and slides away. It takes clicks like any button whenever its page is enabled.

#include <atomic>

#include "toolkit/QRV_GuiButton.h"
#include "toolkit/SpriteFrame.h"

class MenuTabButton : public QRV_GuiButton {
  public:
    // accelX, accelY: pixels per frame per frame on each axis, 0 for no motion on that axis.
    MenuTabButton(int x, int y, int frames, int accelX, int accelY);

    void Draw(CGapiSurface& target, DWORD flags) override;
    void BeginEntrance() override;
    void BeginExit() override;
    bool IsExitDone() override;

    // Loads the button image and keeps a copy of the piece of tab strip drawn while sliding.
    void LoadWithTab(const wchar_t* path, const SpriteFrame& tabFrame);
    void SetEnterDelay(int frames) { enterDelay = frames; }
    void DisappearAfter(int frames);
    // Draws nothing until the next entrance.
    void Hide() { phase = 0; }

    // 0 hidden, 1 waiting to enter, 2 sliding in, 3 fading in, 4 shown, 5 waiting to leave, 6 fading out,
    // 7 sliding out. Set by the page from either thread, stepped by the frame thread.
    std::atomic<int> phase{0};
    SpriteFrame tabPicture;
    int enterDelay = 0;
    int exitDelay = 0;
    std::atomic<int> counter{0};  // frames in phases 1 and 5, opacity in 3 and 6, done marker in 7
    int accelX;
    int accelY;
    int stepX = 0;
    int stepY = 0;
    int speedX = 0;
    int speedY = 0;
    int slideX = 0;
    int slideY = 0;

  private:
    void PrepareSlideIn();
    void Blend(CGapiSurface& target);
};
