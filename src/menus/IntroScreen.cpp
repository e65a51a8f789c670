#include "menus/IntroScreen.h"

#include "sound/SoundManager.h"

IntroScreen::IntroScreen() = default;
IntroScreen::~IntroScreen() = default;

void IntroScreen::Enter() {
    player.Open(L"gfx/intro.m1v");
    soundtrack.Load("sfx/introvideo.wav");
    soundtrack.Play(0);
}

void IntroScreen::Leave() {
    player.Close();
    soundtrack.Stop();
    soundtrack.Unload();
}

void IntroScreen::Frame(CGapiSurface& backBuffer, DWORD /*flags*/) {
    soundManager.Update();
    player.RenderFrame(backBuffer);
    if (player.finished.load(std::memory_order_relaxed)) {
        // Repeats each frame while the switch is pending; the handler only sets the frame rate.
        SwitchTo(nextScreen);
        finishedEvent.Fire();
    }
}

void IntroScreen::StylusUp(int /*x*/, int /*y*/) {
    player.finished.store(true, std::memory_order_relaxed);
}

void IntroScreen::KeyDown(int /*key*/) {
    player.finished.store(true, std::memory_order_relaxed);
}
