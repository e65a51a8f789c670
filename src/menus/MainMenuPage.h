#pragma once
// The first page of the menus and the root of their navigation: play, options, help, credits and exit, five
// tabs that arrive from the right edge one after another.

#include "core/EventSource.h"
#include "menus/MenuTabButton.h"
#include "toolkit/GuiMenuScreen.h"
#include "toolkit/Sprite.h"

class MainMenuPage : public GuiMenuScreen {
  public:
    MainMenuPage();

    void Load() override;
    void Unload() override;
    void BeginLeave() override;

    EventSource<> exitEvent;  // the exit tab was chosen
    Sprite tabStrip;          // five tab pictures stacked vertically
    MenuTabButton playTab{185, 124, 2, 10, 0};
    MenuTabButton optionsTab{185, 144, 2, 10, 0};
    MenuTabButton helpTab{185, 164, 2, 10, 0};
    MenuTabButton creditsTab{185, 184, 2, 10, 0};
    MenuTabButton exitTab{185, 204, 2, 10, 0};

  private:
    void OnPlay();
    void OnOptions();
    void OnHelp();
    void OnCredits();
    void OnExit();
};
