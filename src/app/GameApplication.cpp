/*
 * Connects the intro, the menus and the ride through events, and draws and feeds input to
 * whichever is current. Start-up binds the events and shares the ride records before it asks for
 * the intro. On each frame the base class first advances a pending switch, then the current screen
 * or the error box is drawn. Results travel from the ride to the level end page before the menus
 * are asked for again. Input arrives on the main thread, while switches are carried out on the
 * frame thread.
 */
#include "app/GameApplication.h"

#include "app/ErrorReporter.h"
#include "game/InputState.h"
#include "game/KeyListState.h"
#include "game/LevelList.h"
#include "game/Settings.h"
#include "platform/System.h"
#include "sound/SoundManager.h"
#include "toolkit/ImageLoader.h"

namespace {

constexpr LONG kLoadingIconX = 120;
constexpr LONG kLoadingIconY = 80;

DWORD DisplayModeForHand() {
    // Read anew on each call, so Reorient picks up a hand changed since start-up.
    return settings.right_handed ? DISPLAY_MODE_RIGHT_HAND : DISPLAY_MODE_LEFT_HAND;
}

}  // namespace

namespace {

constexpr DWORD kDisplayOpenFlags = 2;
constexpr DWORD kIconId = 101;

}  // namespace

FrameConfig GameApplication::StartUpConfig() {
    FrameConfig config;
    config.instance = platform::GetInstanceHandle();
    config.title = L"Kavrok";
    config.framesPerSecond = kIntroFramesPerSecond;
    config.displayOpenFlags = kDisplayOpenFlags;
    config.displayMode = settings.right_handed ? DISPLAY_MODE_RIGHT_HAND : DISPLAY_MODE_LEFT_HAND;
    config.wantsDoubleClicks = 0;
    config.iconId = kIconId;
    return config;
}

GameApplication::GameApplication(const FrameConfig& config) : ScreenApplication(config) {}

GameApplication::~GameApplication() = default;

HRESULT GameApplication::OnFrameThreadStart() {
    intro.finishedEvent.Bind(this, &GameApplication::RaiseFrameRate);
    MenuSwitcher& menus = menu.switcher;
    menus.quitEvent.Bind(this, &GameApplication::Quit);
    menus.reorientEvent.Bind(this, &GameApplication::Reorient);
    menus.rideStartEvent.Bind(this, &GameApplication::StartRide);
    game.rideEndedEvent.Bind(this, &GameApplication::RideEnded);

    menus.levelIntro.records = &game.records;
    menus.extraTracks.records = &game.records;

    // Screen::SwitchTo does nothing without an application, so each screen needs this before it
    // can ask for a switch.
    intro.SetApplication(this);
    menu.SetApplication(this);
    game.SetApplication(this);
    intro.nextScreen = &menu;

    imageLoader.LoadImage(LoadingIcon(), kLoadingIconPath, false);
    // The key colour lets the BLTFAST_KEYSRC copy in RenderFrame leave out the icon's background.
    LoadingIcon().SetColorKey(GAPI_COLORKEY);

    imageLoader.SetDitherEnabled(settings.dither);
    inputState.codes = {settings.lean_backward_code, settings.lean_forward_code, settings.accelerate_code,
                        settings.brake_code};
    soundManager.SetMusicVolume(settings.music_volume);
    soundManager.SetSoundEnabled(settings.sound_enabled);
    soundManager.SetFramesPerSecond(static_cast<int>(FramesPerSecond()));
    soundManager.Start();

    // Comes last: once the intro is pending, coming frames will enter it, and it may fire events
    // that need the bindings above.
    SetPendingScreen(&intro);
    return S_OK;
}

HRESULT GameApplication::RenderFrame(CGapiSurface& backBuffer, DWORD flags) {
    // Runs first because it may leave the old screen and enter the new one, so CurrentScreen below
    // already answers with the new one.
    ScreenApplication::RenderFrame(backBuffer, flags);
    // With an error held, the screen's Frame and the sound update are both skipped.
    if (errorReporter.HasError()) {
        errorReporter.DrawErrorBox(backBuffer);
    } else {
        // Null on the first frame of the run, as the intro becomes current on the second. The scan
        // call is repeated on every frame that has a screen.
        if (Screen* screen = CurrentScreen()) {
            screen->Frame(backBuffer, flags);
            // Behind the first picture, the extra tracks are looked for on a thread of their own.
            levelList.BeginScan();
        }
        if (SwitchInProgress()) {
            // The next frame leaves this screen and enters the new one, which loads its pictures.
            soundManager.CoverLongFrame();
        }
        soundManager.Update();
    }
    // True only on the first of the two switch frames. The icon is drawn last so that it lies on
    // top of the picture.
    if (SwitchInProgress()) {
        backBuffer.BltFast(kLoadingIconX, kLoadingIconY, &LoadingIcon(), nullptr, BLTFAST_KEYSRC, nullptr);
    }
    return S_OK;
}

// The frame loop, the timer and the sound each keep the rate, so all three change together: from
// 12 frames a second (about 83 ms each) to 20 (50 ms).
void GameApplication::RaiseFrameRate() {
    SetFramesPerSecond(kFramesPerSecond);
    Timer().StartTimer(kFramesPerSecond);
    soundManager.SetFramesPerSecond(kFramesPerSecond);
}

void GameApplication::StartRide(TrackRecord* record, int mode, int replay) {
    // The ride is set before the switch is requested, so the game screen knows it by the time it
    // is entered.
    game.RequestRide(record, mode, replay != 0);
    menu.SwitchTo(&game);
}

void GameApplication::Quit() {
    RequestQuit();
}

void GameApplication::Reorient() {
    // The mode changes first, so the pictures are loaded for the new one. A screen may switch to
    // itself because the pending screen is never compared with the current one.
    ChangeDisplayMode(DisplayModeForHand());
    // Leaving and entering the menus again reloads every picture for the new orientation.
    menu.SwitchTo(&menu);
}

void GameApplication::RideEnded(int result) {
    MenuSwitcher& menus = menu.switcher;
    LevelEndPage& levelEnd = menus.levelEnd;
    // A replay watched from the level end keeps the result of the ride itself.
    if (!levelEnd.replayPending) {
        levelEnd.rideResult = result;
        levelEnd.rideWon = game.RideVerdict();
        const GameScreen::RideTimes times = game.LastRide();
        levelEnd.rideSteps = times.steps;
        levelEnd.newBest = times.newBest;
        levelEnd.bestSteps = times.best;
    }
    // The page is chosen before the switch is requested, so the menus already have it when they
    // are entered.
    menus.ShowNow(&levelEnd);
    game.SwitchTo(&menu);
}

HRESULT GameApplication::OnKeyDown(int key, const GapiKeyList& keyList) {
    // The press that asks to quit is still passed on below.
    if (errorReporter.HasError()) {
        RequestQuit();
    }
    keyListState.KeyDown(key, keyList);
    // There is no current screen while the old one leaves and the new one enters. A key pressed
    // then reaches no screen, but the key list and inputState still record it.
    if (Screen* screen = CurrentScreen()) {
        screen->KeyDown(key);
    }
    inputState.KeyDown(key);
    return S_OK;
}

HRESULT GameApplication::OnKeyUp(int key, const GapiKeyList& keyList) {
    keyListState.KeyUp(key, keyList);
    if (Screen* screen = CurrentScreen()) {
        screen->KeyUp(key);
    }
    // Told even when no screen is current, so a key released during a switch does not stay held.
    inputState.KeyUp(key);
    return S_OK;
}

HRESULT GameApplication::OnStylusDown(int x, int y) {
    if (errorReporter.HasError()) {
        RequestQuit();
    }
    if (Screen* screen = CurrentScreen()) {
        screen->StylusDown(x, y);
    }
    inputState.StylusDown(x, y);
    return S_OK;
}

HRESULT GameApplication::OnStylusUp(int x, int y) {
    if (Screen* screen = CurrentScreen()) {
        screen->StylusUp(x, y);
    }
    inputState.StylusUp();
    return S_OK;
}

// A double tap counts as one more press, and a drag is a stream of presses.
HRESULT GameApplication::OnStylusDoubleClick(int x, int y) {
    // Goes to the screen alone; inputState is not told.
    if (Screen* screen = CurrentScreen()) {
        screen->StylusDown(x, y);
    }
    return S_OK;
}

HRESULT GameApplication::OnStylusMove(int x, int y) {
    // As with the double tap, inputState does not follow a drag; it hears of the press and the
    // lift.
    if (Screen* screen = CurrentScreen()) {
        screen->StylusDown(x, y);
    }
    return S_OK;
}
