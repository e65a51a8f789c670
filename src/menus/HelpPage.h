#pragma once
// One full-screen help picture under the help title; a tap anywhere turns to the next page.

#include "menus/SlidingHeader.h"
#include "toolkit/GuiMenuScreen.h"

class HelpPage : public GuiMenuScreen {
  public:
    HelpPage();

    void Load() override;
    void Unload() override;
    void DrawOverlay(CGapiSurface& surface) override;
    void BeginEnter() override;
    void BeginLeave() override;
    void StylusUp(int x, int y) override;
    // Any key turns the page, as a tap does.
    void KeyDown(int key) override;

    // The page's picture; the menu system sets it on every entry.
    void SetPicture(const wchar_t* path);

    SlidingHeader header{7};
    GuiMenuScreen* next = nullptr;  // the page a tap goes to
};
