#pragma once
// The screen that holds every menu of the game: all of its work is the menu switcher's.

#include "app/Screen.h"
#include "menus/MenuSwitcher.h"

class MenuSystem : public Screen {
  public:
    MenuSystem() = default;
    ~MenuSystem() override = default;

    void Enter() override { switcher.EnterMenus(); }
    void Leave() override { switcher.LeaveMenus(); }
    void Frame(CGapiSurface& backBuffer, DWORD flags) override { switcher.FrameMenus(backBuffer, flags); }
    // Input reaches the enabled page only, so taps during a hand-over are ignored.
    void StylusDown(int x, int y) override { switcher.StylusDown(x, y); }
    void StylusUp(int x, int y) override { switcher.StylusUp(x, y); }
    void KeyDown(int key) override { switcher.KeyDown(key); }
    void KeyUp(int key) override { switcher.KeyUp(key); }

    MenuSwitcher switcher;
};
