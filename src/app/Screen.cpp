/*
 * Gives every screen event an empty default, so a subclass overrides only those it needs; a switch
 * requested before SetApplication is dropped.
 */
#include "app/Screen.h"

#include "app/ScreenApplication.h"

Screen::~Screen() = default;

void Screen::Enter() {}
void Screen::Leave() {}
void Screen::Frame(CGapiSurface&, DWORD) {}
void Screen::StylusDown(int, int) {}
void Screen::StylusUp(int, int) {}
void Screen::KeyDown(int) {}
void Screen::KeyUp(int) {}

void Screen::SwitchTo(Screen* screen) {
    if (application != nullptr) {
        application->SetPendingScreen(screen);
    }
}
