#pragma once
// The first screen: the intro movie with its soundtrack, then the menus. A tap, any key or any gamepad
// button skips it.

#include "app/Screen.h"
#include "core/EventSource.h"
#include "menus/MoviePlayer.h"
#include "sound/SoundSample.h"

class IntroScreen : public Screen {
  public:
    IntroScreen();
    ~IntroScreen() override;

    void Enter() override;
    void Leave() override;
    void Frame(CGapiSurface& backBuffer, DWORD flags) override;
    void StylusUp(int x, int y) override;
    void KeyDown(int key) override;

    // Fired on every frame from the one after the last picture (or the tap) until the switch happens.
    EventSource<> finishedEvent;
    // The screen that follows the movie: the menu system.
    Screen* nextScreen = nullptr;
    MoviePlayer player;
    SoundSample soundtrack;
};
